/*
 * Keeps a list of counted items in which each stored item accounts for one reference held by the
 * list. Adding takes that reference, replacing or removing gives it back, and the destructor
 * returns the rest. Lookups hand out plain pointers without a new reference.
 */
#include "qmkgeom/QmgArrayOfAdditionalData.h"

#include <cstring>

QmgArrayOfAdditionalData::~QmgArrayOfAdditionalData() { RemoveAll(); }

QmgAdditionalData* QmgArrayOfAdditionalData::GetAt(uint32_t index) const {
  return index < m_items.Count() ? m_items[index] : nullptr;
}

bool QmgArrayOfAdditionalData::Add(QmgAdditionalData* item) {
  if (item == nullptr) return false;
  // The reference is taken only after the item is stored, so a failed Append leaves its count
  // unchanged.
  if (m_items.Append(item) == kQmgNotFound) return false;
  item->AddReference();
  return true;
}

bool QmgArrayOfAdditionalData::SetAt(uint32_t index, QmgAdditionalData* item) {
  if (item == nullptr || index >= m_items.Count()) return false;
  // Taken before the old one is released: setting an item over itself must not drop its last
  // reference.
  item->AddReference();
  QmgAdditionalData* old = m_items[index];
  m_items[index] = item;
  QmgCountedObject::Release(old);
  return true;
}

bool QmgArrayOfAdditionalData::RemoveAt(uint32_t index) {
  if (index >= m_items.Count()) return false;
  QmgAdditionalData* old = m_items[index];
  uint32_t after = m_items.Count() - index - 1;
  if (after != 0) std::memmove(&m_items[index], &m_items[index + 1], after * sizeof(QmgAdditionalData*));
  m_items.m_uiCount--;
  // Released last, when the list no longer holds the pointer.
  QmgCountedObject::Release(old);
  return true;
}

// The first match wins; several items may share a kind.
uint32_t QmgArrayOfAdditionalData::FindIndex(uint32_t kind) const {
  for (uint32_t i = 0; i < m_items.Count(); ++i) {
    if (m_items[i] != nullptr && m_items[i]->GetKind() == kind) return i;
  }
  return kQmgNotFound;
}

QmgAdditionalData* QmgArrayOfAdditionalData::Find(uint32_t kind) const {
  uint32_t i = FindIndex(kind);
  return i == kQmgNotFound ? nullptr : m_items[i];
}

void QmgArrayOfAdditionalData::RemoveAll() {
  // Released in reverse order, last added first.
  for (uint32_t i = m_items.Count(); i-- > 0;) QmgCountedObject::Release(m_items[i]);
  m_items.Clear();
}

QmgArrayOfAdditionalData* QmgArrayOfAdditionalData::Clone() const {
  QmgArrayOfAdditionalData* copy = new QmgArrayOfAdditionalData;
  if (copy == nullptr) return nullptr;
  for (uint32_t i = 0; i < m_items.Count(); ++i) {
    const QmgAdditionalData* item = m_items[i];
    // Items not marked for cloning are left out, so indices in the copy can differ.
    if (item == nullptr || !item->IsCloned()) continue;
    QmgAdditionalData* c = item->Clone();
    if (c == nullptr || !copy->Add(c)) {
      // A clone that was not added has no reference from the list and is deleted here; deleting
      // copy releases the earlier ones.
      if (c != nullptr) delete c;
      delete copy;
      return nullptr;
    }
  }
  return copy;
}
