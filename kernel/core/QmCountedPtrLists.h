#pragma once
// List operations on arrays of counted pointers (QmArrayBase<QmCstPtr<T>>
// in a counted block, see core/QmCountedArrays.h): append, insert, remove,
// resize; and the entries of a counted pointer with a flag.
//
// Storing into a slot is always a counted assignment (core/QmCstPtr.h).
// Whenever a block is replaced, the new one holds exactly the new capacity,
// its slots are constructed null, the elements move into it and the old
// block is cleared (its remaining slots released, the block freed).
//
// Growth of appending operations, c being the count of the full array:
// 5 when c < 5, c + 5 when c < 50, c + c / 10 from 50 on (QmArrayGrowth).
#include <cstdint>
#include <utility>

#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "core/QmCountedArrays.h"
#include "core/QmCstPtr.h"

inline constexpr uint32_t kQmIndexNotFound = 0xFFFFFFFFu;

namespace qm::counted {

// Replaces the block of a counted-pointer array by one of exactly capacity
// null slots holding the first keep elements (keep <= count), moved. The
// new block is made before anything changes.
template <class E>
inline void Reblock(QmArrayBase<E>& array, uint32_t capacity, uint32_t keep) {
  E* block = NewCountedElementBlock<E>(capacity);
  for (uint32_t i = 0; i < keep; ++i) block[i] = std::move(array.m_pData[i]);
  QmArrayBase<E> old = array;
  ClearCountedPtrArray(old);
  array.m_pData = block;
  array.m_uiCapacity = capacity;
  array.m_uiCount = keep;
}

}  // namespace qm::counted

// Appends the element (one more reference) and returns its index. A full
// array first grows by the rule above.
template <class T, class U>
inline uint32_t AddToCountedPtrArray(QmArrayBase<QmCstPtr<T>>& array, U* element) {
  T* object = element;
  // Held across the growth: the element may be reachable only through the
  // array's own slots.
  QmCstPtr<T> held(object);
  if (array.m_uiCount == array.m_uiCapacity)
    qm::counted::Reblock(array, QmArrayGrowth(array.m_uiCount), array.m_uiCount);
  array.m_pData[array.m_uiCount] = std::move(held);
  return array.m_uiCount++;
}

// Constructs the array with n slots: count and capacity n, every slot null
// or, when source (n counted pointers) is given, holding source[i] (one
// more reference each). n = 0 gives an empty array without storage.
// Returns the array.
template <class T>
inline QmArrayBase<QmCstPtr<T>>& InitCountedPtrArray(QmArrayBase<QmCstPtr<T>>& array, uint32_t n,
                                                     const QmCstPtr<T>* source = nullptr) {
  array.m_pData = nullptr;
  array.m_uiCount = n;
  array.m_uiCapacity = n;
  if (n == 0) return array;
  array.m_pData = NewCountedPtrBlock<T>(n);
  if (source != nullptr)
    for (uint32_t i = 0; i < n; ++i) array.m_pData[i] = source[i];
  return array;
}

// Removes the element at the index: nothing for an empty array or an index
// at or past the count. Later elements move down one place (counted
// assignments), the last slot is released and the count drops by one.
template <class T>
inline void RemoveCountedPtrArrayAt(QmArrayBase<QmCstPtr<T>>& array, uint32_t index) {
  if (array.m_uiCount == 0 || index >= array.m_uiCount) return;
  // The removed reference goes last, after the array is consistent again.
  QmCstPtr<T> removed = std::move(array.m_pData[index]);
  for (uint32_t i = index + 1; i < array.m_uiCount; ++i) array.m_pData[i - 1] = std::move(array.m_pData[i]);
  --array.m_uiCount;
  ReleaseCountedPtr(array.m_pData[array.m_uiCount]);
}

// Sets the count to n. Within the capacity only the count changes: slots
// between an old, smaller count and n keep what they hold, and slots above
// a new, smaller count keep their references (they go when the array is
// cleared). Beyond the capacity a block of exactly n null slots receives
// the elements; capacity and count become n.
template <class T>
inline void ReserveCountedPtrArray(QmArrayBase<QmCstPtr<T>>& array, uint32_t n) {
  if (n > array.m_uiCapacity) qm::counted::Reblock(array, n, array.m_uiCount);
  array.m_uiCount = n;
}

// Releases every element and leaves n null slots (the block grows to
// exactly n when it is smaller).
template <class T>
inline void ResetCountedPtrArray(QmArrayBase<QmCstPtr<T>>& array, uint32_t n) {
  for (uint32_t i = 0; i < array.m_uiCount; ++i) array.m_pData[i] = nullptr;
  array.m_uiCount = 0;
  ReserveCountedPtrArray(array, n);
}

// Sets the capacity to exactly n; 0 frees the block. The first elements
// keep their references, those beyond n are released, and the count drops
// to n when it was above.
template <class T>
inline void SetCountedPtrArrayCapacity(QmArrayBase<QmCstPtr<T>>& array, uint32_t n) {
  if (n == array.m_uiCapacity) return;
  if (n == 0) {
    ClearCountedPtrArray(array);
    return;
  }
  qm::counted::Reblock(array, n, array.m_uiCount < n ? array.m_uiCount : n);
}

// Inserts the pointer at the index.
// - Below the count: the elements from the index on move one place up and
//   the count grows by 1. When the array is full, the new block holds 5
//   below 5 elements, count + 5 below 50, else m + m / 10 with m = count + 1.
// - At or past the count: the array grows to exactly index + 1 slots when
//   it has fewer, the count becomes index + 1, the slots between stay null
//   and the pointer goes to the index.
template <class T, class U>
inline void InsertCountedPtrArrayAt(QmArrayBase<QmCstPtr<T>>& array, uint32_t index, U* pointer) {
  T* object = pointer;
  QmCstPtr<T> held(object);
  const uint32_t count = array.m_uiCount;
  if (index < count) {
    if (count + 1 > array.m_uiCapacity) {
      uint32_t capacity;
      if (count < 5)
        capacity = 5;
      else if (count < 50)
        capacity = count + 5;
      else
        capacity = QmArrayGrowth(count + 1);
      QmCstPtr<T>* block = NewCountedPtrBlock<T>(capacity);
      for (uint32_t i = 0; i < index; ++i) block[i] = std::move(array.m_pData[i]);
      for (uint32_t i = index; i < count; ++i) block[i + 1] = std::move(array.m_pData[i]);
      QmArrayBase<QmCstPtr<T>> old = array;
      ClearCountedPtrArray(old);
      array.m_pData = block;
      array.m_uiCapacity = capacity;
    } else {
      for (uint32_t i = count; i > index; --i) array.m_pData[i] = std::move(array.m_pData[i - 1]);
    }
    array.m_pData[index] = std::move(held);
    array.m_uiCount = count + 1;
    return;
  }
  if (index == 0xFFFFFFFFu) ThrowStrongAssertFailed();
  if (index + 1 > array.m_uiCapacity) qm::counted::Reblock(array, index + 1, count);
  array.m_uiCount = index + 1;
  array.m_pData[index] = std::move(held);
}

// Removes the first slot equal to the pointer and returns its former index;
// 0xFFFFFFFF (nothing changed) when the pointer is not in the array.
template <class T, class U>
inline uint32_t RemoveCountedPtrFromArray(QmArrayBase<QmCstPtr<T>>& array, const U* pointer) {
  for (uint32_t i = 0; i < array.m_uiCount; ++i) {
    if (array.m_pData[i].Get() == pointer) {
      RemoveCountedPtrArrayAt(array, i);
      return i;
    }
  }
  return kQmIndexNotFound;
}

// Index of the first slot equal to the pointer, 0xFFFFFFFF when none.
template <class T, class U>
inline uint32_t FindCountedPtrInArray(const QmArrayBase<QmCstPtr<T>>& array, const U* pointer) {
  for (uint32_t i = 0; i < array.m_uiCount; ++i)
    if (array.m_pData[i].Get() == pointer) return i;
  return kQmIndexNotFound;
}

// Releases every slot of [first, last).
template <class T>
inline void ReleaseCountedPtrSpan(QmCstPtr<T>* first, QmCstPtr<T>* last) {
  for (; first != last; ++first) ReleaseCountedPtr(*first);
}

// ---- counted pointer with a flag ---------------------------------------------------

// 16 bytes: a counted pointer and a flag byte. A new entry holds null and
// the flag 1. Copying or assigning an entry copies the pointer only (counted
// assignment); the flag keeps the value its slot was constructed with.
template <class T>
struct QmCountedPtrEntry {
  QmCstPtr<T> m_pPointer;
  uint8_t m_ucFlag = 1;

  QmCountedPtrEntry() = default;
  QmCountedPtrEntry(const QmCountedPtrEntry& other) : m_pPointer(other.m_pPointer) {}
  QmCountedPtrEntry& operator=(const QmCountedPtrEntry& other) {
    m_pPointer = other.m_pPointer;
    return *this;
  }
  QmCountedPtrEntry& operator=(QmCountedPtrEntry&& other) noexcept {
    m_pPointer = std::move(other.m_pPointer);
    return *this;
  }
  ~QmCountedPtrEntry() = default;
};
static_assert(sizeof(QmCountedPtrEntry<QmgCountedObject>) == 16, "an entry is 16 bytes");

// Appends one entry holding the pointer (counted) and returns its index.
template <class T, class U>
inline uint32_t AppendCountedPtrPair(QmArrayBase<QmCountedPtrEntry<T>>& array, U* pointer) {
  T* object = pointer;
  QmCstPtr<T> held(object);
  if (array.m_uiCount == array.m_uiCapacity)
    qm::counted::Reblock(array, QmArrayGrowth(array.m_uiCount), array.m_uiCount);
  array.m_pData[array.m_uiCount].m_pPointer = std::move(held);
  return array.m_uiCount++;
}

// Index of the first entry holding the pointer, 0xFFFFFFFF when none.
template <class T, class U>
inline uint32_t FindCountedPtrEntry(const QmArrayBase<QmCountedPtrEntry<T>>& array, const U* pointer) {
  for (uint32_t i = 0; i < array.m_uiCount; ++i)
    if (array.m_pData[i].m_pPointer.Get() == pointer) return i;
  return kQmIndexNotFound;
}

// ---- an owning form for class members ----------------------------------------------

// An array of counted pointers that clears itself when destroyed and copies
// element by element (each copy one more reference to the same objects).
// Same layout as QmArrayBase<QmCstPtr<T>>, so that every helper above
// applies to it.
template <class T>
class QmCountedPtrArray : public QmArrayBase<QmCstPtr<T>> {
  using Base = QmArrayBase<QmCstPtr<T>>;

 public:
  QmCountedPtrArray() = default;
  QmCountedPtrArray(const QmCountedPtrArray& other) { CopyFrom(other); }
  QmCountedPtrArray& operator=(const QmCountedPtrArray& other) {
    if (this != &other) {
      QmCountedPtrArray copy(other);
      Swap(copy);
    }
    return *this;
  }
  ~QmCountedPtrArray() { ClearCountedPtrArray(*this); }

  uint32_t GetCount() const { return this->m_uiCount; }
  uint32_t GetCapacity() const { return this->m_uiCapacity; }
  // The element at an index; an index at or past the count ends in
  // ThrowStrongAssertFailed.
  T* GetAt(uint32_t index) const {
    if (index >= this->m_uiCount) ThrowStrongAssertFailed();
    return this->m_pData[index].Get();
  }
  QmCstPtr<T>& operator[](uint32_t index) {
    if (index >= this->m_uiCount) ThrowStrongAssertFailed();
    return this->m_pData[index];
  }
  template <class U>
  uint32_t Append(U* element) {
    return AddToCountedPtrArray(*this, element);
  }
  void Clear() { ClearCountedPtrArray(*this); }
  void Swap(QmCountedPtrArray& other) noexcept {
    std::swap(static_cast<Base&>(*this), static_cast<Base&>(other));
  }

 private:
  void CopyFrom(const QmCountedPtrArray& other) {
    if (other.m_uiCount == 0) return;
    this->m_pData = NewCountedPtrBlock<T>(other.m_uiCount);
    this->m_uiCapacity = other.m_uiCount;
    for (uint32_t i = 0; i < other.m_uiCount; ++i) this->m_pData[i] = other.m_pData[i];
    this->m_uiCount = other.m_uiCount;
  }
};
