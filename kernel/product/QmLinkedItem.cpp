/*
 * Swaps the counted references of a link and follows its next items to the target at the chain's
 * end.
 */
#include "product/QmLinkedItem.h"

#include <unordered_set>

#include "core/QmPRCAllBase.h"
#include "product/QmLinkedItemData.h"

QM_CHECK_IDENTITY(QmLinkedItem, QmMemoryManageableObject);

namespace {
template <class T>
void Replace(T*& slot, T* object) {
  if (slot == object) return;
  // The new object is counted before the old one is released, because the old one may hold the
  // last other reference to it.
  if (object != nullptr) object->AddReference();
  T* old = slot;
  slot = object;
  QmgCountedObject::Release(old);
}
}  // namespace

QmLinkedItem::~QmLinkedItem() {
  ReleaseTarget();
  m_uiValue = 0;
  Replace(m_pNext, static_cast<QmLinkedItem*>(nullptr));
  Replace(m_pData, static_cast<QmLinkedItemData*>(nullptr));
}

void QmLinkedItem::SetData(QmLinkedItemData* data) { Replace(m_pData, data); }

void QmLinkedItem::SetNext(QmLinkedItem* next) { Replace(m_pNext, next); }

void QmLinkedItem::SetTarget(QmPRCAllBase* target) { Replace(m_pTarget, target); }

void QmLinkedItem::ReleaseTarget() {
  QmPRCAllBase* old = m_pTarget;
  // The member is cleared before the release, so that code run by the target's deletion no longer
  // finds the target here.
  m_pTarget = nullptr;
  QmgCountedObject::Release(old);
}

QmPRCAllBase* QmLinkedItem::GetLastTarget() const {
  const QmLinkedItem* item = this;
  if (item->m_pNext == nullptr) return item->m_pTarget;
  std::unordered_set<const QmLinkedItem*> seen{item};
  while (item->m_pNext != nullptr && seen.insert(item->m_pNext).second) item = item->m_pNext;
  return item->m_pTarget;
}
