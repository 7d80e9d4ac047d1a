#pragma once
// Walks over an object's additional-data array that treat a null entry as
// a broken invariant (ThrowStrongAssertFailed).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmgAdditionalData;
class QmgObjectWithAdditionalData;

// The first entry of the kind in array order, or null (also for a null
// object or one without additional data).
QM_KERNEL_API QmgAdditionalData* FindAdditionalDataByKind(const QmgObjectWithAdditionalData* object,
                                                          uint32_t kind);
// Its index, or 0xFFFFFFFF.
QM_KERNEL_API uint32_t FindAdditionalDataIndexByKind(const QmgObjectWithAdditionalData* object, uint32_t kind);
// Removes the entry at index; when the array becomes empty the object's
// additional data is set to none.
QM_KERNEL_API void RemoveAdditionalDataAtAndPrune(QmgObjectWithAdditionalData* object, uint32_t index);
