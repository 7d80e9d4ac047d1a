/*
 * Reads, sets and removes the counted object that an entity carries as additional data. Reading
 * and setting share one lookup, which accepts an entry only when its class is the expected one.
 */
#include "representation/QmLinkedPointerAttribute.h"

#include "base/QmuMallocException.h"
#include "core/QmPointerAttribute.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"

namespace {

QmPointerAttribute* FindLinkedPointerAttribute(const QmgObjectWithAdditionalData& entity) {
  // The kind number alone does not prove the class, so IsKindOf has to pass before the static_cast
  // below.
  const QmgCountedPtr<QmgAdditionalData> found = entity.FindAdditionalData(kQmKindLinkedPointer);
  if (!found || !found->IsKindOf(1000042)) return nullptr;
  // The entity's array keeps the attribute alive after found is released.
  return static_cast<QmPointerAttribute*>(found.Get());
}

}  // namespace

QmCstPtr<QmgCountedObject>& GetLinkedPointerAttribute(const QmgObjectWithAdditionalData& entity,
                                                      QmCstPtr<QmgCountedObject>& out) {
  const QmPointerAttribute* attribute = FindLinkedPointerAttribute(entity);
  out = attribute != nullptr ? attribute->GetObject() : nullptr;
  return out;
}

void SetLinkedPointerAttribute(QmgObjectWithAdditionalData& entity, QmCstPtr<QmgCountedObject>& value) {
  // An attribute already there is reused, so repeated calls do not pile up entries of this kind.
  if (QmPointerAttribute* attribute = FindLinkedPointerAttribute(entity)) {
    attribute->SetObject(value.Get());
  } else {
    auto* created = new QmPointerAttribute(kQmKindLinkedPointer, value.Get(), 1, 0);
    if (created == nullptr) throw QmuMallocException{static_cast<uint32_t>(sizeof(QmPointerAttribute))};
    entity.AddAdditionalData(created);
  }
  // This comes last because the attribute must hold the object before the caller's reference goes,
  // which may be the only other one.
  ReleaseCountedPtr(value);
}

void RemoveLinkedPointerAttribute(QmgObjectWithAdditionalData& entity) {
  entity.RemoveAdditionalData(kQmKindLinkedPointer);
}
