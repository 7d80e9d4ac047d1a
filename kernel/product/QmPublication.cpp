/*
 * Keeps a publication's linked items and the father records on their targets in step. Adding an
 * item records this publication as a father, and unlinking or destruction takes the records back
 * while the items still know their targets.
 */
#include "product/QmPublication.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmDeepCloner.h"
#include "product/QmProductOccurrence.h"

QM_CHECK_IDENTITY(QmPublication, QmPRCBase);

QmPublication::QmPublication(const QmString& name) { SetName(name); }

// Null slots are dropped, so later items may have a lower index in the copy.
QmPublication::QmPublication(const QmPublication& other) : QmPRCBase(other) {
  m_aLinkedItems.reserve(other.m_aLinkedItems.size());
  for (const QmCstPtr<QmPublicationLinkedItem>& item : other.m_aLinkedItems)
    if (item) m_aLinkedItems.emplace_back(new QmPublicationLinkedItem(*item));
}

QmPublication::~QmPublication() {
  for (QmCstPtr<QmPublicationLinkedItem>& item : m_aLinkedItems)
    if (item) item->RemoveReferenceFather(this, true);
  m_aLinkedItems.clear();
}

QmPublicationLinkedItem* QmPublication::GetLinkedItem(uint32_t index) const {
  if (index >= m_aLinkedItems.size()) ThrowStrongAssertFailed();
  return m_aLinkedItems[index].Get();
}

uint32_t QmPublication::AddLinkedItem(QmPublicationLinkedItem* item) {
  if (item == nullptr) return 0;
  m_aLinkedItems.emplace_back(item);
  // The item stays in the list whatever the registration answers.
  return item->AddReferenceFather(this, true);
}

void QmPublication::UnlinkItems() {
  // One father record per slot: an item held twice was recorded twice, so
  // the records go before any item loses its targets.
  for (QmCstPtr<QmPublicationLinkedItem>& item : m_aLinkedItems)
    if (item) item->RemoveReferenceFather(this, true);
  for (QmCstPtr<QmPublicationLinkedItem>& item : m_aLinkedItems)
    if (item) item->SetReferencedItems(nullptr, nullptr, nullptr);
}

QmPublication* QmPublication::DeepClone(QmCloneRegistry* registry) const {
  auto* copy = new QmPublication(*this);
  // The copied items are new objects, so registering them leaves this publication's own items
  // untouched.
  for (QmCstPtr<QmPublicationLinkedItem>& item : copy->m_aLinkedItems)
    if (item) QmDeepCloner::AddClone(registry, copy, item.Get());
  return copy;
}
