#pragma once
// QmMapPtrToPtr: hash map from one pointer (or pointer-sized integer) to
// another, e.g. an entity to its copy or to its index in a file.
//
// A chained hash table with a fixed bucket count (4,099 unless told
// otherwise; never resized as the map grows). Associations are carved out
// of blocks of blockSize entries and recycled through a free list, so
// filling a map allocates rarely. Keys are compared by identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QM_KERNEL_API QmMapPtrToPtr {
 public:
  // Iteration cursor: 0 at the end; kStartPosition before the first step.
  using Position = void*;
  static inline const Position kStartPosition = reinterpret_cast<Position>(~uintptr_t{0});
  static constexpr uint32_t kDefaultHashTableSize = 4099;
  static constexpr int kDefaultBlockSize = 10;

  // blockSize below 1 means the default of 10 associations per block.
  explicit QmMapPtrToPtr(int blockSize = kDefaultBlockSize);
  virtual ~QmMapPtrToPtr();
  QmMapPtrToPtr(const QmMapPtrToPtr&) = delete;
  QmMapPtrToPtr& operator=(const QmMapPtrToPtr&) = delete;

  // Sets the bucket count (0 means 4,099) and, with allocate, creates the
  // zeroed table now instead of at the first insertion. Associations
  // already in the map are kept and rehashed into the new table.
  void InitHashTable(uint32_t hashSize, bool allocate = true);
  // A bucket count for a map of about that many entries: a prime at least
  // as large, at most the default (which larger maps keep). A map sized so
  // zeroes, and walks, a table of its own size instead of 4,099 buckets.
  static uint32_t HashSizeFor(uint64_t entries);

  uint64_t GetCount() const { return m_ullCount; }
  bool IsEmpty() const { return m_ullCount == 0; }
  uint32_t GetHashTableSize() const { return m_uiHashTableSize; }

  // The value slot of key; a missing key is inserted with a null value.
  void*& operator[](void* key);
  void SetAt(void* key, void* value) { (*this)[key] = value; }
  // True and the value when key is present.
  bool Lookup(void* key, void*& value) const;
  // The value of key, or null.
  void* GetValueAt(void* key) const;
  // True when key was present. Removing the last key frees everything.
  bool RemoveKey(void* key);
  // Frees the table and every block.
  void RemoveAll();

  // kStartPosition when the map holds something, else 0.
  Position GetStartPosition() const { return m_ullCount != 0 ? kStartPosition : nullptr; }
  // Gives the association at pos and moves pos to the next one (0 after
  // the last). Order: bucket by bucket, each bucket from its head. A
  // position of 0, or a map without associations, gives null key and value.
  void GetNextAssoc(Position& pos, void*& key, void*& value) const;

  // The array is emptied, then receives every key (value) in iteration
  // order.
  void GetKeys(QmTArray<void*>& keys) const;
  void GetValues(QmTArray<void*>& values) const;

 private:
  struct Assoc {
    Assoc* m_pNext;
    void* m_pKey;
    void* m_pValue;
  };

  static uint32_t HashKey(void* key) {
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(key) >> 4);
  }
  uint32_t BucketOf(void* key) const { return HashKey(key) % m_uiHashTableSize; }
  Assoc* Find(void* key) const;
  Assoc* NewAssoc(void* key);
  static Assoc** NewTable(uint32_t hashSize);

  Assoc** m_pHashTable = nullptr;
  uint32_t m_uiHashTableSize = kDefaultHashTableSize;
  uint64_t m_ullCount = 0;
  Assoc* m_pFreeList = nullptr;
  void* m_pBlocks = nullptr;  // chain of blocks: link word, then the associations
  int m_iBlockSize;
};
