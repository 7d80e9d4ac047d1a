/*
 * Holds the markups of one part or product definition in a list whose positions name them in the
 * stream, along with linked-item references that wait until their targets can be found. The
 * derived constructors collect the markups from their entity and hand them over through
 * TakeMarkups. On reading, references come in through AddPendingReference, AttachFathers gives
 * them their markup, and ResolvePendingMarkupReferences connects them. That last step registers a
 * father only where one is already set, so it has to run last.
 */
#include "serialization/markup/QmProductMarkupSerializationHelper.h"

#include "product/QmPartDefinition.h"
#include "product/QmProductDefinition.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityRegistrationTable.h"

QmProductMarkupSerializationHelper::~QmProductMarkupSerializationHelper() = default;

// Appends to what the list already holds and empties the caller's array. The copies are made
// first, so the list has its own hold on each markup before the array lets go.
void QmProductMarkupSerializationHelper::TakeMarkups(QmArrayBase<QmCstPtr<QmMarkup>>& collected) {
  for (uint32_t i = 0; i < collected.m_uiCount; ++i) m_aMarkups.push_back(collected.m_pData[i]);
  ClearCountedPtrArray(collected);
}

// The first match wins if a markup is listed twice; -1 means it is not in the list.
int32_t QmProductMarkupSerializationHelper::FindMarkupIndex(const QmMarkup* markup) const {
  for (std::size_t i = 0; i < m_aMarkups.size(); ++i)
    if (m_aMarkups[i].Get() == markup) return static_cast<int32_t>(i);
  return -1;
}

// Both limits apply: with a declared count of 2 and five markups in the list, position 3 gives
// null.
QmMarkup* QmProductMarkupSerializationHelper::GetMarkup(int32_t position) const {
  if (position < 0 || static_cast<uint32_t>(position) >= m_uiDeclaredCount ||
      static_cast<std::size_t>(position) >= m_aMarkups.size())
    return nullptr;
  return m_aMarkups[static_cast<std::size_t>(position)].Get();
}

void QmProductMarkupSerializationHelper::AddPendingReference(const QmPendingMarkupReference& entry) {
  m_aPending.push_back(entry);
  // The index keeps the entry's place, so the third entry is stored under 2. An item added twice
  // points to its latest entry, and an entry without an item is kept but not indexed.
  if (entry.m_pLinkedItem.Get() != nullptr)
    m_oPendingIndex[entry.m_pLinkedItem.Get()] = static_cast<uint32_t>(m_aPending.size() - 1);
}

void QmProductMarkupSerializationHelper::AttachFathers(QmMarkup& markup) {
  for (const auto& [item, position] : m_oPendingIndex) {
    // Matching goes by the item's owner, so the owner must be set before this call.
    if (item->m_pOwner != &markup) continue;
    QmPendingMarkupReference& entry = m_aPending[position];
    // A father already recorded is kept.
    if (entry.m_pFather.Get() == nullptr) entry.m_pFather = &markup;
  }
}

// Failures are silent: an entry whose target cannot be found, or is not a markup, leaves its item
// unchanged.
void QmProductMarkupSerializationHelper::ResolvePendingMarkupReferences(QmDeserializationHelper& readData) {
  constexpr uint32_t kMarkupTypeId = 1000601;
  for (QmPendingMarkupReference& entry : m_aPending) {
    QmMarkupLinkedItem* item = entry.m_pLinkedItem.Get();
    if (item == nullptr) continue;
    // Zero is a valid index. A negative one means there is nothing to look up, and the entry
    // serves only to register the father on an item that already has its target.
    if (entry.m_iIndex >= 0) {
      QmPRCAllBase* target = readData.FindEntityByReference(
          {entry.m_oFileStructure, entry.m_uiType, static_cast<uint32_t>(entry.m_iIndex)});
      // An item that already has a target keeps it, and no father is added for it in this branch.
      if (item->GetTarget() != nullptr || target == nullptr || !target->IsKindOf(kMarkupTypeId)) continue;
      item->SetEntity(target);
      if (entry.m_pFather.Get() != nullptr) item->AddReferenceFather(entry.m_pFather.Get(), true);
    } else if (item->GetTarget() != nullptr && entry.m_pFather.Get() != nullptr) {
      item->AddReferenceFather(entry.m_pFather.Get(), true);
    }
  }
}

// ---- part definitions ------------------------------------------------------------------------

QmPartDefinitionMarkupSerializationHelper::QmPartDefinitionMarkupSerializationHelper(QmPartDefinition* part)
    : m_pEntity(part) {
  // Without a part the helper stays usable, with an empty markup list.
  if (part == nullptr) return;
  QmArrayBase<QmCstPtr<QmMarkup>> collected;
  part->CollectMarkups(collected, nullptr);
  TakeMarkups(collected);
}

// These are the entity's annotation entities, not the collected list in m_aMarkups. The caller
// gets the entity's own array, so changes reach it directly; without an entity, a member array
// stands in so that a reference can still be returned.
QmCountedPtrArray<QmAnnotationEntity>& QmPartDefinitionMarkupSerializationHelper::GetMarkups() {
  return m_pEntity != nullptr ? m_pEntity->m_aAnnotationEntities : m_aNoMarkups;
}
const QmCountedPtrArray<QmAnnotationEntity>& QmPartDefinitionMarkupSerializationHelper::GetMarkups() const {
  return m_pEntity != nullptr ? m_pEntity->m_aAnnotationEntities : m_aNoMarkups;
}
// The hint is ignored; entities are added one by one through AddMarkup.
void QmPartDefinitionMarkupSerializationHelper::ReserveMarkups(uint32_t) {}
void QmPartDefinitionMarkupSerializationHelper::AddMarkup(const QmCstPtr<QmAnnotationEntity>& entity) {
  if (m_pEntity != nullptr && entity.Get() != nullptr) m_pEntity->AddAnnotationEntity(entity.Get());
}
// Null here means no entity, which differs from an entity with an empty view list.
const QmCountedPtrArray<QmView>* QmPartDefinitionMarkupSerializationHelper::GetViews() const {
  return m_pEntity != nullptr ? &m_pEntity->m_aViews : nullptr;
}
QmPRCAllBase* QmPartDefinitionMarkupSerializationHelper::GetEntity() const { return m_pEntity; }

// ---- product definitions --------------------------------------------------------------------

QmProductDefinitionMarkupSerializationHelper::QmProductDefinitionMarkupSerializationHelper(
    QmProductDefinition* definition)
    : m_pEntity(definition) {
  // The definition's markups are collected once, at construction; markups it gains later do not
  // enter the list by themselves.
  if (definition == nullptr) return;
  QmArrayBase<QmCstPtr<QmMarkup>> collected;
  definition->CollectMarkups(collected);
  TakeMarkups(collected);
}

QmCountedPtrArray<QmAnnotationEntity>& QmProductDefinitionMarkupSerializationHelper::GetMarkups() {
  return m_pEntity != nullptr ? m_pEntity->m_aAnnotationEntities : m_aNoMarkups;
}
const QmCountedPtrArray<QmAnnotationEntity>& QmProductDefinitionMarkupSerializationHelper::GetMarkups() const {
  return m_pEntity != nullptr ? m_pEntity->m_aAnnotationEntities : m_aNoMarkups;
}
void QmProductDefinitionMarkupSerializationHelper::ReserveMarkups(uint32_t) {}
void QmProductDefinitionMarkupSerializationHelper::AddMarkup(const QmCstPtr<QmAnnotationEntity>& entity) {
  if (m_pEntity != nullptr && entity.Get() != nullptr) m_pEntity->AddAnnotationEntity(entity.Get());
}
QmPRCAllBase* QmProductDefinitionMarkupSerializationHelper::GetEntity() const { return m_pEntity; }
