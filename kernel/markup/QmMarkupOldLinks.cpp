/*
 * Stores a markup's old links in one array held by its linked pointer attribute, and a leader's
 * single link directly in the leader's own attribute. The markup methods all reach the array
 * through GetOldLinkedItems, so an attribute that is absent or holds another type reads as an
 * empty list. The raw pointers returned carry no reference of their own and stay valid only while
 * something else holds the object.
 */
#include "markup/QmMarkupOldLinks.h"

#include "core/QmCstPtr.h"
#include "markup/QmArrayOfOldMarkupLinkedItem.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmOldMarkupLinkedItem.h"
#include "representation/QmLinkedPointerAttribute.h"

QmArrayOfOldMarkupLinkedItem* QmMarkupOldLinks::GetOldLinkedItems(const QmMarkup& markup) {
  QmCstPtr<QmgCountedObject> held;
  GetLinkedPointerAttribute(markup, held);
  // The attribute keeps the array alive after held is released.
  return dynamic_cast<QmArrayOfOldMarkupLinkedItem*>(held.Get());
}

uint32_t QmMarkupOldLinks::GetOldLinkedItemCount(const QmMarkup& markup) {
  const QmArrayOfOldMarkupLinkedItem* items = GetOldLinkedItems(markup);
  return items != nullptr ? items->m_apLinkedItems.GetCount() : 0;
}

QmOldMarkupLinkedItem* QmMarkupOldLinks::GetOldLinkedItem(const QmMarkup& markup, uint32_t index) {
  const QmArrayOfOldMarkupLinkedItem* items = GetOldLinkedItems(markup);
  if (items == nullptr || index >= items->m_apLinkedItems.GetCount()) return nullptr;
  return items->m_apLinkedItems.GetAt(index);
}

int32_t QmMarkupOldLinks::FindOldLinkedItem(const QmMarkup& markup, const QmOldMarkupLinkedItem* item) {
  const QmArrayOfOldMarkupLinkedItem* items = GetOldLinkedItems(markup);
  // A null item is never looked for, so it answers -1 even if the array holds a null.
  if (items == nullptr || item == nullptr) return -1;
  for (uint32_t i = 0; i < items->m_apLinkedItems.GetCount(); ++i)
    if (items->m_apLinkedItems.GetAt(i) == item) return static_cast<int32_t>(i);
  return -1;
}

void QmMarkupOldLinks::AddOldLinkedItem(QmMarkup& markup, QmOldMarkupLinkedItem* item) {
  // The search first keeps each item in the list once, so its position is unique.
  if (item == nullptr || FindOldLinkedItem(markup, item) >= 0) return;
  QmArrayOfOldMarkupLinkedItem* items = GetOldLinkedItems(markup);
  if (items == nullptr) {
    QmCstPtr<QmArrayOfOldMarkupLinkedItem> created(new QmArrayOfOldMarkupLinkedItem);
    items = created.Get();
    // The attribute takes a pointer to the counted base type, hence the second pointer; together
    // they hold the new array until the attribute does.
    QmCstPtr<QmgCountedObject> value(created.Get());
    SetLinkedPointerAttribute(markup, value);
  }
  items->m_apLinkedItems.Append(item);
}

void QmMarkupOldLinks::RemoveOldLinkedItem(QmMarkup& markup, const QmOldMarkupLinkedItem* item) {
  QmArrayOfOldMarkupLinkedItem* items = GetOldLinkedItems(markup);
  if (items != nullptr && item != nullptr) RemoveCountedPtrFromArray(items->m_apLinkedItems, item);
}

QmOldMarkupLinkedItem* QmMarkupOldLinks::GetLeaderOldLink(const QmMarkupLeader& leader) {
  QmCstPtr<QmgCountedObject> held;
  GetLinkedPointerAttribute(leader, held);
  // An attribute holding anything but an old linked item reads as no link.
  return dynamic_cast<QmOldMarkupLinkedItem*>(held.Get());
}

void QmMarkupOldLinks::SetLeaderOldLink(QmMarkupLeader& leader, QmOldMarkupLinkedItem* item) {
  if (item == nullptr) {
    RemoveLinkedPointerAttribute(leader);
    return;
  }
  QmCstPtr<QmgCountedObject> value(item);
  SetLinkedPointerAttribute(leader, value);
}
