#pragma once
// The linked pointer attribute of an entity: additional data of kind 10151,
// a QmPointerAttribute that shares a counted object. Internal to the
// library (not exported).
#include <cstdint>

#include "core/QmCstPtr.h"

class QmgCountedObject;
class QmgObjectWithAdditionalData;

inline constexpr uint32_t kQmKindLinkedPointer = 10151;

// out becomes the object held by the entity's kind-10151 attribute (one
// more reference), or null when the entity has none or the attribute is
// not a QmPointerAttribute. Returns out.
QmCstPtr<QmgCountedObject>& GetLinkedPointerAttribute(const QmgObjectWithAdditionalData& entity,
                                                      QmCstPtr<QmgCountedObject>& out);
// The entity's kind-10151 QmPointerAttribute then holds value (the old
// object released); without one, a new attribute (kind 10151, value, flags
// 1 and 0) is attached. value's reference is then released and value left
// null.
void SetLinkedPointerAttribute(QmgObjectWithAdditionalData& entity, QmCstPtr<QmgCountedObject>& value);
// Removes the entity's kind-10151 additional data.
void RemoveLinkedPointerAttribute(QmgObjectWithAdditionalData& entity);
