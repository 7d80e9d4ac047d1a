/*
 * Stores counted objects on entities as pointer attributes, entries of the additional data looked
 * up by a kind number, and builds the father lists on top of them. The general get, set and remove
 * functions take the kind as an argument, and the 10000 and 10001 variants only fix it. A father
 * list is the object held by the kQmKindFatherList entry: the first father added creates it, and
 * removing the last one drops the entry. All state lives in the entity's additional data, so these
 * functions keep nothing between calls.
 */
#include "core/QmFatherList.h"

#include <typeinfo>

#include "core/QmAdditionalDataLookup.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmPRCAllBase.h"
#include "core/QmPointerAttribute.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"

namespace {

constexpr uint32_t kPointerAttributeKind = qm::ident::TypeOf<qm::ident::QmPointerAttribute>();

QmPointerAttribute* AsPointerAttribute(QmgAdditionalData* entry) {
  // A matching kind number does not prove the class of an entry, so the class is checked before
  // the cast and any other entry counts as absent.
  return entry != nullptr && entry->IsKindOf(kPointerAttributeKind) ? static_cast<QmPointerAttribute*>(entry)
                                                                      : nullptr;
}

QmPointerAttribute* FindFatherEntry(const QmPRCAllBase* entity) {
  return AsPointerAttribute(FindAdditionalDataByKind(entity, kQmKindFatherList));
}

QmArrayOfCyclicReferenceFathers* ListOf(const QmPointerAttribute* entry) {
  // The attribute can hold any counted object, hence the checked cast; an empty attribute and one
  // holding something else both give null.
  return entry ? dynamic_cast<QmArrayOfCyclicReferenceFathers*>(entry->GetObject()) : nullptr;
}

}  // namespace

// ---- pointer attributes -------------------------------------------------------

QmgCountedObject* GetPointerAttribute(const QmgObjectWithAdditionalData* entity, uint32_t kind) {
  // Null has several meanings here: no entity, no additional data, no entry of the kind, an entry
  // of another class, or an attribute that holds null.
  if (entity == nullptr || entity->GetAdditionalDataConst() == nullptr) return nullptr;
  QmPointerAttribute* entry = AsPointerAttribute(entity->GetAdditionalDataConst()->Find(kind));
  return entry ? entry->GetObject() : nullptr;
}

uint32_t SetPointerAttribute(QmgObjectWithAdditionalData* entity, uint32_t kind, QmgCountedObject* object) {
  if (entity == nullptr) return 200;
  // The new entry is built first: the object may be held only by the
  // entry about to be removed.
  QmgCountedPtr<QmPointerAttribute> entry(new QmPointerAttribute(kind, object, 1, 0));
  if (!entry) return 200;
  const uint32_t index = entity->FindAdditionalDataPointer(kind);
  // The old entry goes before the new one is added, so the two never sit side by side under one
  // kind, where a lookup could meet the old one.
  if (index != kQmgNotFound) entity->GetAdditionalData()->RemoveAt(index);
  return entity->AddAdditionalData(entry.Get());
}

uint32_t RemovePointerAttribute(QmgObjectWithAdditionalData* entity, uint32_t kind) {
  // A null entity gives kQmgNotFound here, whereas SetPointerAttribute answers 200.
  if (entity == nullptr) return kQmgNotFound;
  return entity->RemoveAdditionalData(kind);
}

QmgCountedObject* GetPointerAttribute10000(const QmgObjectWithAdditionalData* entity) {
  return GetPointerAttribute(entity, kQmKindLink);
}
uint32_t SetPointerAttribute10000(QmgObjectWithAdditionalData* entity, QmgCountedObject* object) {
  return SetPointerAttribute(entity, kQmKindLink, object);
}
uint32_t RemovePointerAttribute10000(QmgObjectWithAdditionalData* entity) {
  return RemovePointerAttribute(entity, kQmKindLink);
}
QmgCountedObject* GetPointerAttribute10001(const QmgObjectWithAdditionalData* entity) {
  return GetPointerAttribute(entity, kQmKindSecondLink);
}
uint32_t SetPointerAttribute10001(QmgObjectWithAdditionalData* entity, QmgCountedObject* object) {
  return SetPointerAttribute(entity, kQmKindSecondLink, object);
}
uint32_t RemovePointerAttribute10001(QmgObjectWithAdditionalData* entity) {
  return RemovePointerAttribute(entity, kQmKindSecondLink);
}

// ---- father lists -----------------------------------------------------------------

uint32_t AddCyclicReferenceFather(QmPRCAllBase* entity, QmPRCAllBase* father) {
  if (entity == nullptr || father == nullptr) return 200;
  // The untyped entry is kept beside the typed one because the code below must tell a missing
  // entry, which may be created, from one of a foreign class, which must stay untouched.
  QmgAdditionalData* found = FindAdditionalDataByKind(entity, kQmKindFatherList);
  QmPointerAttribute* entry = AsPointerAttribute(found);
  QmArrayOfCyclicReferenceFathers* list = ListOf(entry);
  if (list == nullptr) {
    QmgCountedPtr<QmArrayOfCyclicReferenceFathers> fresh(new QmArrayOfCyclicReferenceFathers);
    if (!fresh) return 200;
    // An attribute that is present but empty is reused, which avoids a second entry of the same
    // kind.
    if (entry != nullptr && entry->GetObject() == nullptr) {
      entry->SetObject(fresh.Get());
    } else if (found == nullptr) {
      QmgCountedPtr<QmPointerAttribute> attribute(new QmPointerAttribute(kQmKindFatherList, fresh.Get(), 0, 0));
      if (!attribute) return 200;
      const uint32_t status = entity->AddAdditionalData(attribute.Get());
      if (status != 0) return status;
    } else {
      // A kind-10200 entry of another class or holding another object:
      // there is no list to add to.
      return 200;
    }
    // The counted pointer fresh ends with this block, so the use of list below relies on the
    // attribute holding the list by now.
    list = fresh.Get();
  }
  // For the first father the block above has just made the list and its entry; for a second one
  // ListOf finds that list and control comes straight here.
  list->AddUniqueWithUseCount(father);
  return 0;
}

QmArrayOfCyclicReferenceFathers* GetCyclicReferenceFathers(const QmPRCAllBase* entity) {
  // Does not create a list: an entity that has none gives null, so callers must test the result.
  return ListOf(FindFatherEntry(entity));
}

uint32_t RemoveCyclicReferenceFather(QmPRCAllBase* entity, QmPRCAllBase* father) {
  const uint32_t index = FindAdditionalDataIndexByKind(entity, kQmKindFatherList);
  if (index == kQmgNotFound) return kQmgNotFound;
  QmPointerAttribute* entry = AsPointerAttribute(entity->GetAdditionalData()->GetAt(index));
  QmArrayOfCyclicReferenceFathers* list = ListOf(entry);
  if (list == nullptr) return kQmgNotFound;
  // Keeps the list alive while a released father may touch this entity.
  QmgCountedPtr<QmArrayOfCyclicReferenceFathers> keep(list);
  list->RemoveWithUseCount(father);
  if (list->GetCount() == 0) {
    // The index is looked up again because releasing the father may have changed the entity's
    // additional data. The earlier index could then point at another entry, or the list's entry
    // could be gone already.
    const uint32_t now = FindAdditionalDataIndexByKind(entity, kQmKindFatherList);
    if (now != kQmgNotFound) entity->GetAdditionalData()->RemoveAt(now);
  }
  // Reports that a list was there to work on, not that the father was in it, since the outcome of
  // the removal is not examined.
  return 0;
}
