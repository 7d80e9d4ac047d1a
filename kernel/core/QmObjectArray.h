#pragma once
// QmObjectArray<T>: a growable array of value objects of the model (data,
// unsigned 32-bit count, unsigned 32-bit capacity) whose element storage
// comes from the sibling library's array allocation: every slot of the
// block is constructed by default and destroyed when the block goes.
// Elements move by assignment, so a slot past the count holds a default (or
// stale) element until the block is released.
//
// Appending grows the capacity by the kernel's rule (QmArrayGrowth); a
// copy takes storage of exactly the source's count.
#include <cstdint>
#include <new>
#include <type_traits>

#include "base/QmTArray.h"
#include "base/QmuMallocException.h"
#include "qmkgeom/QmgMemoryObject.h"

template <class T>
class QmObjectArray {
 public:
  QmObjectArray() = default;
  QmObjectArray(const QmObjectArray& other) {
    if (other.m_uiCount == 0) return;
    m_pData = NewBlock(other.m_uiCount);
    m_uiCapacity = other.m_uiCount;
    for (uint32_t i = 0; i < other.m_uiCount; ++i) m_pData[i] = other.m_pData[i];
    m_uiCount = other.m_uiCount;
  }
  // A source without storage releases this array's storage; otherwise
  // storage is replaced only when too small, and the elements are assigned
  // one by one.
  QmObjectArray& operator=(const QmObjectArray& other) {
    if (this == &other) return *this;
    if (other.m_pData == nullptr) {
      Release();
      return *this;
    }
    if (m_uiCapacity < other.m_uiCount) {
      T* block = NewBlock(other.m_uiCount);
      delete[] m_pData;
      m_pData = block;
      m_uiCapacity = other.m_uiCount;
    }
    for (uint32_t i = 0; i < other.m_uiCount; ++i) m_pData[i] = other.m_pData[i];
    m_uiCount = other.m_uiCount;
    return *this;
  }
  ~QmObjectArray() { Release(); }

  uint32_t GetCount() const { return m_uiCount; }
  uint32_t GetCapacity() const { return m_uiCapacity; }
  // Element access; an index at or beyond the count ends in
  // ThrowStrongAssertFailed.
  T& operator[](uint32_t index) {
    if (index >= m_uiCount) ThrowStrongAssertFailed();
    return m_pData[index];
  }
  const T& operator[](uint32_t index) const {
    if (index >= m_uiCount) ThrowStrongAssertFailed();
    return m_pData[index];
  }

  // Appends a copy of value; returns its index.
  uint32_t Append(const T& value) {
    if (m_uiCount == m_uiCapacity) {
      // value may live in the block about to be replaced.
      const uint32_t grown = QmArrayGrowth(m_uiCount);
      T* block = NewBlock(grown);
      for (uint32_t i = 0; i < m_uiCount; ++i) block[i] = m_pData[i];
      block[m_uiCount] = value;
      delete[] m_pData;
      m_pData = block;
      m_uiCapacity = grown;
    } else {
      m_pData[m_uiCount] = value;
    }
    return m_uiCount++;
  }
  // Removes the element at index: later elements move down by one, the
  // freed last slot is reset to a default element. False when out of range.
  bool RemoveAt(uint32_t index) {
    if (index >= m_uiCount) return false;
    for (uint32_t i = index; i + 1 < m_uiCount; ++i) m_pData[i] = m_pData[i + 1];
    m_pData[m_uiCount - 1] = T();
    --m_uiCount;
    return true;
  }
  // Grows the storage to exactly count when it is smaller (old elements
  // assigned into it), then sets the count.
  void Resize(uint32_t count) {
    if (count > m_uiCapacity) {
      T* block = NewBlock(count);
      for (uint32_t i = 0; i < m_uiCount; ++i) block[i] = m_pData[i];
      delete[] m_pData;
      m_pData = block;
      m_uiCapacity = count;
    }
    m_uiCount = count;
  }
  // Grows the storage to exactly capacity when it is smaller (the
  // elements assigned into it); the count does not change.
  void Reserve(uint32_t capacity) {
    if (capacity <= m_uiCapacity) return;
    T* block = NewBlock(capacity);
    for (uint32_t i = 0; i < m_uiCount; ++i) block[i] = m_pData[i];
    delete[] m_pData;
    m_pData = block;
    m_uiCapacity = capacity;
  }
  void Release() {
    delete[] m_pData;
    m_pData = nullptr;
    m_uiCount = 0;
    m_uiCapacity = 0;
  }

 private:
  // The pool's array allocation gives null instead of throwing; any other
  // element type is allocated in the non-throwing form, so that every
  // failure ends in the same exception.
  static T* NewBlock(uint32_t count) {
    T* block = nullptr;
    if constexpr (std::is_base_of_v<QmgMemoryObject, T>)
      block = new T[count];
    else
      block = new (std::nothrow) T[count];
    if (block == nullptr) throw QmuMallocException{uint64_t{count} * sizeof(T)};
    return block;
  }

  T* m_pData = nullptr;
  uint32_t m_uiCount = 0;
  uint32_t m_uiCapacity = 0;
};
