// The parts of the entity roots that read attribute entries and father
// lists: the modeller-attribute lookups of every entity, the father-list
// clean-up its destructor and assignments run, and the linked-from test.
#include "base/QmStrongAssertFailed.h"
#include "core/QmAdditionalDataLookup.h"
#include "core/QmArrayOfCyclicReferenceFathers.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmFatherList.h"
#include "core/QmPRCAllBase.h"
#include "core/QmPointerAttribute.h"
#include "product/QmLinkedItem.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"

namespace {

constexpr uint32_t kModellerAttributesKind = qm::ident::TypeOf<qm::ident::QmArrayOfModellerAttributes>();
constexpr uint32_t kPointerAttributeKind = qm::ident::TypeOf<qm::ident::QmPointerAttribute>();

QmArrayOfModellerAttributes* AsModellerAttributes(QmgAdditionalData* entry) {
  return entry != nullptr && entry->IsKindOf(kModellerAttributesKind)
             ? static_cast<QmArrayOfModellerAttributes*>(entry)
             : nullptr;
}

// Drops a linked item's reference to an entity that is being destroyed or
// assigned. The entity is never deleted from here: it is either already
// on its way out or still in the hands of the caller of its assignment.
void DropLinkToEntity(QmLinkedItem* item) {
  QmPRCAllBase* target = item->m_pTarget;
  item->m_pTarget = nullptr;
  if (target->m_uiCount != 0 && target->m_uiCount != kQmgExclusiveCount) --target->m_uiCount;
}

}  // namespace

QmArrayOfModellerAttributes* QmPRCAllBase::GetAttributes() const {
  const QmgArrayOfAdditionalData* data = GetAdditionalDataConst();
  return data ? AsModellerAttributes(data->Find(kQmKindModellerAttributes)) : nullptr;
}

QmArrayOfModellerAttributes* QmPRCAllBase::FindAttributes() const {
  return AsModellerAttributes(FindAdditionalDataByKind(this, kQmKindModellerAttributes));
}

namespace {

constexpr const char16_t* kSource = u"core/prcallbase";

// The father-list clean-up. A father that hands out a null linked item
// breaks an invariant: an assignment stops with the strong assertion,
// while a destructor (which never throws) skips the item and traces it.
uint32_t RemoveFathers(QmPRCAllBase* entity, bool destroying) {
  if (entity == nullptr) return 0;
  const uint32_t index = FindAdditionalDataIndexByKind(entity, kQmKindFatherList);
  if (index == kQmgNotFound) return 0;
  QmgAdditionalData* entry = entity->GetAdditionalData()->GetAt(index);
  if (!entry->IsKindOf(kPointerAttributeKind)) return 0;
  auto* list = dynamic_cast<QmArrayOfCyclicReferenceFathers*>(static_cast<QmPointerAttribute*>(entry)->GetObject());
  if (list == nullptr) return 0;
  // The fathers' links to this entity go first; a father cannot go away
  // meanwhile, the list still holds it.
  for (uint32_t f = 0; f < list->GetCount(); ++f) {
    QmPRCAllBase* father = list->GetFather(f);
    uint32_t count = 0;
    QmLinkedItem** items = father->GetLinkedItems(count);
    for (uint32_t i = 0; i < count; ++i) {
      if (items == nullptr || items[i] == nullptr) {
        if (!destroying) ThrowStrongAssertFailed();
        QmKGeomTraceError(200, kSource, __LINE__, 0);
        if (items == nullptr) break;
        continue;
      }
      if (items[i]->m_pTarget == entity) DropLinkToEntity(items[i]);
    }
  }
  // Then the list: releasing the fathers may run their destructors, which
  // must not find this entity's list any more.
  RemoveAdditionalDataAtAndPrune(entity, index);
  return 0;
}

}  // namespace

uint32_t RemoveCyclicReferenceFathers(QmPRCAllBase* entity) { return RemoveFathers(entity, false); }

void RemoveCyclicReferenceFathersOnDestruction(QmPRCAllBase* entity) noexcept {
  try {
    RemoveFathers(entity, true);
  } catch (...) {
    // Only an allocation inside a father's GetLinkedItems can end here;
    // the entity goes regardless.
    QmKGeomTraceError(200, kSource, __LINE__, 0);
  }
}

bool HasCyclicReferenceFathers(const QmPRCAllBase* entity) { return GetCyclicReferenceFathers(entity) != nullptr; }

bool IsLinkedFrom(const QmPRCAllBase* entity, QmPRCAllBase* other) {
  if (other == nullptr) return false;
  uint32_t count = 0;
  QmLinkedItem** items = other->GetLinkedItems(count);
  for (uint32_t i = 0; i < count; ++i) {
    if (items == nullptr || items[i] == nullptr) ThrowStrongAssertFailed();
    if (items[i]->m_pTarget == entity) return true;
  }
  return false;
}
