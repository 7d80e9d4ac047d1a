/*
 * Stores pointer pairs in chained buckets, with nodes cut from blocks that are linked through
 * their first word. A node is either in one bucket chain or on the free list, both threaded
 * through its next field. The table appears at the first insertion, so lookups and removals must
 * accept a null table. Blocks are released only together, in RemoveAll.
 */
#include "geomlib/base/GxMapPtrToPtr.h"

#include "geomlib/base/GxAlloc.h"

GxMapPtrToPtr::~GxMapPtrToPtr() { RemoveAll(); }

uint32_t GxMapPtrToPtr::GetBlockCount() const {
  uint32_t count = 0;
  for (void* block = m_pBlocks; block != nullptr; block = *static_cast<void**>(block)) ++count;
  return count;
}

GxMapPtrToPtr::Assoc* GxMapPtrToPtr::Find(const void* key) const {
  if (m_ppTable == nullptr) return nullptr;
  for (Assoc* assoc = m_ppTable[BucketOf(key)]; assoc != nullptr; assoc = assoc->next) {
    if (assoc->key == key) return assoc;
  }
  return nullptr;
}

// Replaces the bucket array alone and moves no entries, so it suits only an empty map.
bool GxMapPtrToPtr::InitHashTable(uint32_t size, bool allocate) {
  GxFree(m_ppTable);
  m_ppTable = nullptr;
  if (allocate) {
    m_ppTable = static_cast<Assoc**>(GxCalloc(size, sizeof(Assoc*), GetMemPool()));
    if (m_ppTable == nullptr) return false;
  }
  m_uiBucketCount = size;
  return true;
}

GxMapPtrToPtr::Assoc* GxMapPtrToPtr::NewAssoc() {
  if (m_pFreeList == nullptr) {
    // One block: the link to the next block, then the associations.
    void* block = GxCalloc(1, sizeof(Assoc) * (m_uiBlockSize + 1), GetMemPool());
    if (block == nullptr) return nullptr;
    *static_cast<void**>(block) = m_pBlocks;
    m_pBlocks = block;
    Assoc* first = static_cast<Assoc*>(block) + 1;
    // Pushing from the last node down makes the free list hand out the block's nodes in rising
    // address order.
    for (uint32_t i = m_uiBlockSize; i-- > 0;) {
      first[i].next = m_pFreeList;
      m_pFreeList = &first[i];
    }
  }
  Assoc* assoc = m_pFreeList;
  m_pFreeList = assoc->next;
  ++m_uiCount;
  assoc->key = nullptr;
  assoc->value = nullptr;
  return assoc;
}

void GxMapPtrToPtr::FreeAssoc(Assoc* assoc) {
  assoc->next = m_pFreeList;
  m_pFreeList = assoc;
  // Removing the last entry frees the blocks, this node's included, so the node must not be
  // touched after this call.
  if (--m_uiCount == 0) RemoveAll();
}

void*& GxMapPtrToPtr::operator[](void* key) {
  if (Assoc* assoc = Find(key)) return assoc->value;
  // Reset on each miss, since a caller may have written through the slot answered for an earlier
  // failure.
  m_pSpareSlot = nullptr;
  if (m_ppTable == nullptr && !InitHashTable(m_uiBucketCount, true)) return m_pSpareSlot;
  Assoc* assoc = NewAssoc();
  if (assoc == nullptr) return m_pSpareSlot;
  assoc->key = key;
  const uint32_t bucket = BucketOf(key);
  assoc->next = m_ppTable[bucket];
  m_ppTable[bucket] = assoc;
  return assoc->value;
}

int GxMapPtrToPtr::Lookup(void* key, void*& value) const {
  const Assoc* assoc = Find(key);
  if (assoc == nullptr) return 0;
  value = assoc->value;
  return 1;
}

void* GxMapPtrToPtr::GetValue(void* key) const {
  const Assoc* assoc = Find(key);
  return assoc != nullptr ? assoc->value : nullptr;
}

int GxMapPtrToPtr::RemoveKey(void* key) {
  if (m_ppTable == nullptr) return 0;
  // Walking the links instead of the nodes lets the head of a chain be removed like any other
  // entry.
  for (Assoc** link = &m_ppTable[BucketOf(key)]; *link != nullptr; link = &(*link)->next) {
    if ((*link)->key == key) {
      Assoc* assoc = *link;
      *link = assoc->next;
      // Must come after the unlinking: FreeAssoc overwrites next, and for the last entry it frees
      // the table that link may point into.
      FreeAssoc(assoc);
      return 1;
    }
  }
  return 0;
}

void GxMapPtrToPtr::GetNextAssoc(Assoc*& position, void*& key, void*& value) const {
  if (m_ppTable == nullptr || position == nullptr) {
    position = nullptr;
    return;
  }
  Assoc* assoc = position;
  if (assoc == kStart) {
    assoc = nullptr;
    for (uint32_t b = 0; b < m_uiBucketCount && assoc == nullptr; ++b) assoc = m_ppTable[b];
    if (assoc == nullptr) {
      position = nullptr;
      return;
    }
  }
  key = assoc->key;
  value = assoc->value;
  // The position moves on before the caller handles this entry, so the caller may remove this
  // entry during the walk, but not the one that follows.
  Assoc* next = assoc->next;
  for (uint32_t b = BucketOf(assoc->key) + 1; next == nullptr && b < m_uiBucketCount; ++b) next = m_ppTable[b];
  position = next;
}

void GxMapPtrToPtr::GetKeys(GxTA<void*>& keys) const {
  keys.SetSize(0);
  Assoc* position = m_uiCount > 0 ? kStart : nullptr;
  while (position != nullptr) {
    void* key = nullptr;
    void* value = nullptr;
    GetNextAssoc(position, key, value);
    keys.Add(key);
  }
}

bool GxMapPtrToPtr::FindKeyOfValue(const void* value, void*& key) const {
  key = nullptr;
  Assoc* position = m_uiCount > 0 ? kStart : nullptr;
  while (position != nullptr) {
    void* k = nullptr;
    void* v = nullptr;
    GetNextAssoc(position, k, v);
    if (v == value) {
      key = k;
      return true;
    }
  }
  return false;
}

// Walks in the same order as GetKeys, so the two arrays match index by index if the map is
// unchanged between the calls.
void GxMapPtrToPtr::GetValues(GxTA<void*>& values) const {
  values.SetSize(0);
  Assoc* position = m_uiCount > 0 ? kStart : nullptr;
  while (position != nullptr) {
    void* key = nullptr;
    void* value = nullptr;
    GetNextAssoc(position, key, value);
    values.Add(value);
  }
}

void GxMapPtrToPtr::RemoveAll() {
  GxFree(m_ppTable);
  m_ppTable = nullptr;
  m_uiCount = 0;
  // The free nodes live inside the blocks freed below, so the list must be dropped with them. The
  // bucket count stays, and the next insertion makes a table of the same size.
  m_pFreeList = nullptr;
  while (m_pBlocks != nullptr) {
    void* next = *static_cast<void**>(m_pBlocks);
    GxFree(m_pBlocks);
    m_pBlocks = next;
  }
}
