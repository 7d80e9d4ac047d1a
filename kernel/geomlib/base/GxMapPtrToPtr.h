#pragma once
// GxMapPtrToPtr: a hash map from pointers to pointers. Buckets are chains
// of associations taken from blocks of ten; a removed association goes
// back to a free list, and removing the last entry releases the table and
// every block, so an empty map holds no memory. The hash drops the four
// low bits of the key (objects are 16-byte aligned). Allocation failures
// are not reported: operator[] then answers a slot of the map that no
// lookup finds, and callers that must know test Lookup.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxObject.h"
#include "geomlib/base/GxTA.h"

inline constexpr uint32_t kGxClassMapPtrToPtr = 12003;

class QM_GEOMLIB_API GxMapPtrToPtr : public GxObject {
 public:
  struct Assoc {
    Assoc* next;
    void* key;
    void* value;
  };
  // Iteration position before the first entry.
  static inline Assoc* const kStart = reinterpret_cast<Assoc*>(~std::uintptr_t{0});

  GxMapPtrToPtr() = default;
  GxMapPtrToPtr(const GxMapPtrToPtr&) = delete;
  GxMapPtrToPtr& operator=(const GxMapPtrToPtr&) = delete;
  ~GxMapPtrToPtr() override;

  uint32_t GetTypeId() const override { return kGxClassMapPtrToPtr; }
  bool IsKindOf(uint32_t classId) const override {
    return classId == kGxClassMapPtrToPtr || GxObject::IsKindOf(classId);
  }

  uint32_t GetCount() const { return m_uiCount; }
  uint32_t GetBucketCount() const { return m_uiBucketCount; }
  uint32_t GetBlockCount() const;
  bool HasTable() const { return m_ppTable != nullptr; }

  // The value slot of the key, made (value null) when the key is absent.
  void*& operator[](void* key);
  // 1 and the value when present; 0 with the value untouched otherwise.
  int Lookup(void* key, void*& value) const;
  void* GetValue(void* key) const;
  // 1 when the key was present and is now removed.
  int RemoveKey(void* key);
  // Iteration: start from kStart on a map with entries; each step gives
  // the entry at the position and advances it, to null after the last.
  void GetNextAssoc(Assoc*& position, void*& key, void*& value) const;
  // True and the key of the first entry in iteration order whose value is
  // the given one; false with a null key when there is none.
  bool FindKeyOfValue(const void* value, void*& key) const;
  void GetKeys(GxTA<void*>& keys) const;
  void GetValues(GxTA<void*>& values) const;
  void RemoveAll();

 private:
  uint32_t BucketOf(const void* key) const {
    return static_cast<uint32_t>(reinterpret_cast<std::uintptr_t>(key) >> 4) % m_uiBucketCount;
  }
  Assoc* Find(const void* key) const;
  bool InitHashTable(uint32_t size, bool allocate);
  Assoc* NewAssoc();
  void FreeAssoc(Assoc* assoc);

  Assoc** m_ppTable = nullptr;
  uint32_t m_uiBucketCount = 4096;
  uint32_t m_uiCount = 0;
  Assoc* m_pFreeList = nullptr;
  void* m_pBlocks = nullptr;
  uint32_t m_uiBlockSize = 10;
  // The slot answered when an association cannot be allocated.
  void* m_pSpareSlot = nullptr;
};
