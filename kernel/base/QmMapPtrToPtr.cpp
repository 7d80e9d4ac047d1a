#include "base/QmMapPtrToPtr.h"

#include "base/CheckedAllocation.h"
#include "base/QmStrongAssertFailed.h"

QmMapPtrToPtr::QmMapPtrToPtr(int blockSize)
    : m_iBlockSize(blockSize < 1 ? kDefaultBlockSize : blockSize) {}

QmMapPtrToPtr::~QmMapPtrToPtr() { RemoveAll(); }

QmMapPtrToPtr::Assoc** QmMapPtrToPtr::NewTable(uint32_t hashSize) {
  return static_cast<Assoc**>(AllocateZeroed(CheckedMultiplyUInt32(hashSize, sizeof(Assoc*))));
}

void QmMapPtrToPtr::InitHashTable(uint32_t hashSize, bool allocate) {
  const uint32_t newSize = hashSize != 0 ? hashSize : kDefaultHashTableSize;
  // The new table is made before anything changes, so a failed allocation
  // leaves the map as it was. Associations already in the map move into it.
  Assoc** newTable = (allocate || m_ullCount != 0) ? NewTable(newSize) : nullptr;
  if (m_pHashTable != nullptr) {
    for (uint32_t b = 0; b < m_uiHashTableSize; ++b) {
      for (Assoc* a = m_pHashTable[b]; a != nullptr;) {
        Assoc* next = a->m_pNext;
        const uint32_t bucket = HashKey(a->m_pKey) % newSize;
        a->m_pNext = newTable[bucket];
        newTable[bucket] = a;
        a = next;
      }
    }
  }
  SafeFree(m_pHashTable);
  m_pHashTable = newTable;
  m_uiHashTableSize = newSize;
}

uint32_t QmMapPtrToPtr::HashSizeFor(uint64_t entries) {
  static constexpr uint32_t kPrimes[] = {17, 37, 67, 131, 257, 521, 1031, 2053};
  for (const uint32_t prime : kPrimes)
    if (entries <= prime) return prime;
  return kDefaultHashTableSize;
}

QmMapPtrToPtr::Assoc* QmMapPtrToPtr::Find(void* key) const {
  if (m_pHashTable == nullptr) return nullptr;
  for (Assoc* a = m_pHashTable[BucketOf(key)]; a != nullptr; a = a->m_pNext)
    if (a->m_pKey == key) return a;
  return nullptr;
}

QmMapPtrToPtr::Assoc* QmMapPtrToPtr::NewAssoc(void* key) {
  if (m_pFreeList == nullptr) {
    const uint32_t bytes = CheckedMultiplyUInt32(static_cast<uint32_t>(m_iBlockSize), sizeof(Assoc));
    if (WouldAddOverflowUInt32(bytes, sizeof(void*))) ThrowStrongAssertFailed();
    void* block = AllocateZeroed(bytes + sizeof(void*));
    *static_cast<void**>(block) = m_pBlocks;
    m_pBlocks = block;
    // Pushed from the last to the first, so that they come out in address
    // order.
    Assoc* first = reinterpret_cast<Assoc*>(static_cast<void**>(block) + 1);
    for (int i = m_iBlockSize - 1; i >= 0; --i) {
      first[i].m_pNext = m_pFreeList;
      m_pFreeList = &first[i];
    }
  }
  Assoc* a = m_pFreeList;
  m_pFreeList = a->m_pNext;
  a->m_pNext = nullptr;
  a->m_pKey = key;
  a->m_pValue = nullptr;
  ++m_ullCount;
  return a;
}

void*& QmMapPtrToPtr::operator[](void* key) {
  if (Assoc* a = Find(key)) return a->m_pValue;
  if (m_pHashTable == nullptr) m_pHashTable = NewTable(m_uiHashTableSize);
  Assoc* a = NewAssoc(key);
  const uint32_t bucket = BucketOf(key);
  a->m_pNext = m_pHashTable[bucket];
  m_pHashTable[bucket] = a;
  return a->m_pValue;
}

bool QmMapPtrToPtr::Lookup(void* key, void*& value) const {
  const Assoc* a = Find(key);
  if (a == nullptr) return false;
  value = a->m_pValue;
  return true;
}

void* QmMapPtrToPtr::GetValueAt(void* key) const {
  const Assoc* a = Find(key);
  return a != nullptr ? a->m_pValue : nullptr;
}

bool QmMapPtrToPtr::RemoveKey(void* key) {
  if (m_pHashTable == nullptr) return false;
  for (Assoc** link = &m_pHashTable[BucketOf(key)]; *link != nullptr; link = &(*link)->m_pNext) {
    Assoc* a = *link;
    if (a->m_pKey != key) continue;
    *link = a->m_pNext;
    a->m_pNext = m_pFreeList;
    m_pFreeList = a;
    if (--m_ullCount == 0) RemoveAll();
    return true;
  }
  return false;
}

void QmMapPtrToPtr::RemoveAll() {
  SafeFree(m_pHashTable);
  m_pHashTable = nullptr;
  m_ullCount = 0;
  m_pFreeList = nullptr;
  while (m_pBlocks != nullptr) {
    void* next = *static_cast<void**>(m_pBlocks);
    SafeFree(m_pBlocks);
    m_pBlocks = next;
  }
}

void QmMapPtrToPtr::GetNextAssoc(Position& pos, void*& key, void*& value) const {
  key = nullptr;
  value = nullptr;
  if (pos == nullptr || m_pHashTable == nullptr || m_ullCount == 0) {
    pos = nullptr;
    return;
  }
  const Assoc* a = nullptr;
  if (pos == kStartPosition) {
    for (uint32_t b = 0; b < m_uiHashTableSize && a == nullptr; ++b) a = m_pHashTable[b];
    if (a == nullptr) {
      pos = nullptr;
      return;
    }
  } else {
    a = static_cast<const Assoc*>(pos);
  }
  key = a->m_pKey;
  value = a->m_pValue;
  const Assoc* next = a->m_pNext;
  for (uint32_t b = BucketOf(a->m_pKey) + 1; next == nullptr && b < m_uiHashTableSize; ++b)
    next = m_pHashTable[b];
  pos = const_cast<Assoc*>(next);
}

void QmMapPtrToPtr::GetKeys(QmTArray<void*>& keys) const {
  keys.SetCapacity(0);
  void* key;
  void* value;
  for (Position pos = GetStartPosition(); pos != nullptr;) {
    GetNextAssoc(pos, key, value);
    keys.Append(key);
  }
}

void QmMapPtrToPtr::GetValues(QmTArray<void*>& values) const {
  values.SetCapacity(0);
  void* key;
  void* value;
  for (Position pos = GetStartPosition(); pos != nullptr;) {
    GetNextAssoc(pos, key, value);
    values.Append(value);
  }
}
