#pragma once
// CopyStoredFace: one face of a stored solid tessellation copied into a
// face record of another, with exactly the points, normals and texture
// coordinates it uses appended to the target's arrays (in order of first
// use) and every index rewritten, so that the copied face stands on its own.
#include <cstdint>

#include "base/QmKernelExport.h"

struct QmStoredFaceTessData;
class QmStoredSTessData;

// 0; -1, nothing changed, for a null target, a face number outside the
// target's records, or a source face whose entries or indexes lie outside
// the source's arrays. The target record keeps its colours, behaviour and
// identifiers; the target takes the source's state flags.
QM_KERNEL_API int32_t CopyStoredFace(const QmStoredFaceTessData& face, QmStoredSTessData& source,
                                     QmStoredSTessData* target, int32_t targetFace);
