#pragma once
// Counted arrays: QmArrayBase values (data, count, capacity) whose block
// carries an 8-byte element count in front of the first element, the data
// pointer pointing behind it. Every slot of such a block is constructed
// when the block is made and destroyed, last first, when it is cleared.
//
//   counted pointers   QmCstPtr<T> slots (null when new); block from
//                      QmKGeomAllocate, back with QmKGeomFree
//   owned pointers     T* slots (null when new) of objects the array owns
//                      outright; block from the C heap, back with free
//   strings            QmString slots (null text when new); C heap, free
//   inline objects     elements made by array new of the pool family;
//                      back through array delete (QmgMemoryObject)
//   plain values       no count word; free of the data pointer
//
// A block size that does not fit in 32 bits ends in ThrowStrongAssertFailed
// before anything changes; a block that cannot be had throws
// QmuMallocException.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>

#include "base/CheckedAllocation.h"
#include "base/QmString.h"
#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "base/QmuMallocException.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomMemory.h"
#include "qmkgeom/QmgCountedObject.h"

namespace qm::counted {

// Bytes of a counted block of capacity elements: capacity x size + 8.
template <class E>
inline uint32_t BlockBytes(uint32_t capacity) {
  const uint32_t elements = CheckedMultiplyUInt32(capacity, sizeof(E));
  if (WouldAddOverflowUInt32(elements, sizeof(uint64_t))) ThrowStrongAssertFailed();
  return elements + sizeof(uint64_t);
}

inline uint64_t* HeadOf(void* data) { return static_cast<uint64_t*>(data) - 1; }

// The element count stored in front of a counted block's data.
inline uint64_t CountWordOf(const void* data) { return static_cast<const uint64_t*>(data)[-1]; }

// A block of capacity default-constructed elements with the count word in
// front; the result points at the first element. Alloc is QmKGeomAllocate
// or malloc.
template <class E>
inline E* NewBlock(uint32_t capacity, void* (*alloc)(std::size_t)) {
  const uint32_t bytes = BlockBytes<E>(capacity);
  auto* head = static_cast<uint64_t*>(alloc(bytes));
  if (head == nullptr) throw QmuMallocException{bytes};
  *head = capacity;
  E* data = reinterpret_cast<E*>(head + 1);
  for (uint32_t i = 0; i < capacity; ++i) ::new (static_cast<void*>(data + i)) E();
  return data;
}

// Destroys the elements of a counted block, last first, and frees it.
template <class E>
inline void DestroyBlock(E* data, void (*release)(void*)) {
  if (data == nullptr) return;
  uint64_t n = CountWordOf(data);
  while (n != 0) data[--n].~E();
  release(HeadOf(data));
}

inline void FreeHeap(void* block) { std::free(block); }

// Takes the block out of the array (data null, count and capacity 0) and
// gives back its data pointer. Clearing detaches first, so that an element
// whose destruction reaches back into the same array finds it empty.
template <class E>
inline E* Detach(QmArrayBase<E>& array) {
  E* data = array.m_pData;
  const bool hadBlock = array.m_uiCapacity != 0;
  array.m_pData = nullptr;
  array.m_uiCount = 0;
  array.m_uiCapacity = 0;
  return hadBlock ? data : nullptr;
}

}  // namespace qm::counted

// ---- making blocks -------------------------------------------------------------

// A counted block of capacity null counted pointers (QmKGeomAllocate).
template <class T>
inline QmCstPtr<T>* NewCountedPtrBlock(uint32_t capacity) {
  return qm::counted::NewBlock<QmCstPtr<T>>(capacity, &QmKGeomAllocate);
}
// The same for any element type kept in sibling-library counted blocks
// (the counted-pointer entries with a flag, for instance).
template <class E>
inline E* NewCountedElementBlock(uint32_t capacity) {
  return qm::counted::NewBlock<E>(capacity, &QmKGeomAllocate);
}
// A counted block of capacity null owned pointers (C heap).
template <class T>
inline T** NewOwnedPtrBlock(uint32_t capacity) {
  return qm::counted::NewBlock<T*>(capacity, &std::malloc);
}
// A counted block of capacity null texts (C heap).
inline QmString* NewStringBlock(uint32_t capacity) {
  return qm::counted::NewBlock<QmString>(capacity, &std::malloc);
}
// An array of capacity default-constructed objects of the pool family,
// made by array new (the compiler keeps the element count in front).
template <class T>
inline T* NewObjectArrayBlock(uint32_t capacity) {
  const uint32_t bytes = qm::counted::BlockBytes<T>(capacity);
  T* data = new T[capacity];
  if (data == nullptr) throw QmuMallocException{bytes};
  return data;
}

// ---- clearing ------------------------------------------------------------------
// Each of these only zeroes count and data when the capacity is 0;
// otherwise it destroys the block's elements (their number taken from the
// count word), frees the block and zeroes data, count and capacity.

// Every slot released as by ReleaseCountedPtr; block back with QmKGeomFree.
template <class E>
inline void ClearCountedPtrArray(QmArrayBase<E>& array) {
  qm::counted::DestroyBlock(qm::counted::Detach(array), &QmKGeomFree);
}

// Each non-null object is deleted through its virtual destructor after
// its count was set to 0, whatever other references there were; block
// back with free.
template <class T>
inline void ClearOwnedPtrArray(QmArrayBase<T*>& array) {
  static_assert(std::is_base_of_v<QmgCountedObject, T>, "owned pointers point at counted objects");
  T** data = qm::counted::Detach(array);
  if (data == nullptr) return;
  uint64_t n = qm::counted::CountWordOf(data);
  while (n != 0) {
    T* object = data[--n];
    data[n] = nullptr;
    if (object != nullptr) {
      object->m_uiCount = 0;
      delete object;
    }
  }
  std::free(qm::counted::HeadOf(data));
}

// Each text released; block back with free.
inline void ClearStringArray(QmArrayBase<QmString>& array) {
  qm::counted::DestroyBlock(qm::counted::Detach(array), &qm::counted::FreeHeap);
}

// Objects with a virtual destructor stored inline, made by
// NewObjectArrayBlock: array delete destroys them last first and frees the
// block through QmgMemoryObject::operator delete[].
template <class T>
inline void ClearObjectArray(QmArrayBase<T>& array) {
  delete[] qm::counted::Detach(array);
}

// Plain values: free of the data pointer.
template <class T>
inline void ClearPodArray(QmArrayBase<T>& array) {
  static_assert(std::is_trivially_destructible_v<T>, "plain values only");
  SafeFree(qm::counted::Detach(array));
}
