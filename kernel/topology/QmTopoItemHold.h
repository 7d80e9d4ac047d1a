#pragma once
// QmTopoItemHold: keeps a topology item alive for the length of a call
// (a visitor, or a removal that drops the last reference of the item,
// must not delete it under its caller). An item that nobody counted before
// the call is left with count 0 afterwards instead of being deleted; an
// item whose last reference went during the call is deleted at the end.
#include "qmkgeom/QmgCountedObject.h"

class QmTopoItemHold {
 public:
  explicit QmTopoItemHold(QmgCountedObject* item)
      : m_pItem(item), m_bWasUncounted(item != nullptr && item->m_uiCount == 0) {
    if (m_pItem != nullptr) m_pItem->AddReference();
  }
  ~QmTopoItemHold() {
    if (m_pItem == nullptr || m_pItem->m_uiCount == kQmgExclusiveCount) return;
    if (m_bWasUncounted && m_pItem->m_uiCount == 1) {
      m_pItem->m_uiCount = 0;
      return;
    }
    QmgCountedObject::Release(m_pItem);
  }
  QmTopoItemHold(const QmTopoItemHold&) = delete;
  QmTopoItemHold& operator=(const QmTopoItemHold&) = delete;

 private:
  QmgCountedObject* m_pItem;
  bool m_bWasUncounted;
};
