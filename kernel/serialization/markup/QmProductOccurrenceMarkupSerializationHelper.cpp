/*
 * Ties the markups block to one product occurrence. Construction collects the markups that its own
 * annotation entities designate and hands them to the base through TakeMarkups, and the accessors
 * then work directly on the occurrence's arrays. The occurrence is held by plain pointer, so it
 * must outlive the helper; with a null one, reads answer the empty m_aNoMarkups or null and
 * additions do nothing.
 */
#include "serialization/markup/QmProductOccurrenceMarkupSerializationHelper.h"

#include "product/QmProductOccurrence.h"

QmProductOccurrenceMarkupSerializationHelper::QmProductOccurrenceMarkupSerializationHelper(QmProductOccurrence* occurrence)
    : m_pEntity(occurrence) {
  if (occurrence == nullptr || occurrence->m_aAnnotationEntities.GetCount() == 0) return;
  QmArrayBase<QmCstPtr<QmMarkup>> collected;
  occurrence->CollectMarkups(collected, nullptr);
  TakeMarkups(collected);
}

// The base is default-constructed and three of its members are then assigned, so pending
// references and their index stay with the source helper and the copy starts with none.
QmProductOccurrenceMarkupSerializationHelper::QmProductOccurrenceMarkupSerializationHelper(
    const QmProductOccurrenceMarkupSerializationHelper& other)
    : QmProductMarkupSerializationHelper(), m_pEntity(other.m_pEntity) {
  m_uiWrittenCount = other.m_uiWrittenCount;
  m_aMarkups = other.m_aMarkups;
  m_uiDeclaredCount = other.m_uiDeclaredCount;
}

QmProductOccurrenceMarkupSerializationHelper::~QmProductOccurrenceMarkupSerializationHelper() = default;

QmCountedPtrArray<QmAnnotationEntity>& QmProductOccurrenceMarkupSerializationHelper::GetMarkups() {
  return m_pEntity != nullptr ? m_pEntity->m_aAnnotationEntities : m_aNoMarkups;
}

const QmCountedPtrArray<QmAnnotationEntity>& QmProductOccurrenceMarkupSerializationHelper::GetMarkups() const {
  return m_pEntity != nullptr ? m_pEntity->m_aAnnotationEntities : m_aNoMarkups;
}

void QmProductOccurrenceMarkupSerializationHelper::ReserveMarkups(uint32_t) {}

void QmProductOccurrenceMarkupSerializationHelper::AddMarkup(const QmCstPtr<QmAnnotationEntity>& entity) {
  if (m_pEntity != nullptr && entity.Get() != nullptr) m_pEntity->AddMarkup(entity.Get());
}

const QmCountedPtrArray<QmView>* QmProductOccurrenceMarkupSerializationHelper::GetViews() const {
  return m_pEntity != nullptr ? &m_pEntity->m_aViews : nullptr;
}

QmPRCAllBase* QmProductOccurrenceMarkupSerializationHelper::GetEntity() const { return m_pEntity; }
