/*
 * Links and unlinks intersection records in a ring through their own next and prev pointers, so
 * appending or removing one touches only its neighbours and the head, while counting walks the
 * ring.
 */
#include "geomlib/solvers/GxTsectPnt.h"

uint32_t GxTsectList::GetCount() const {
  if (m_pHead == nullptr) return 0;
  uint32_t n = 1;
  for (const GxTsectPnt* p = m_pHead->next; p != m_pHead; p = p->next) ++n;
  return n;
}

void GxTsectList::Append(GxTsectPnt* record) {
  if (m_pHead == nullptr) {
    record->next = record->prev = record;
    m_pHead = record;
    return;
  }
  GxTsectPnt* last = m_pHead->prev;
  record->prev = last;
  record->next = m_pHead;
  last->next = record;
  m_pHead->prev = record;
}

void GxTsectList::Remove(GxTsectPnt* record) {
  if (record->next == record) {
    m_pHead = nullptr;
  } else {
    record->prev->next = record->next;
    record->next->prev = record->prev;
    // Removing A from A, B, C leaves B first.
    if (m_pHead == record) m_pHead = record->next;
  }
  record->next = record->prev = nullptr;
}
