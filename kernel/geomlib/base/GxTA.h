#pragma once
// GxTA: the library's growable array of plain elements. An array may start
// over a buffer of its creator (on the stack, say), which it never frees;
// the first growth beyond it moves the elements to storage of its own.
// Growth gives a capacity of 16, doubled until it holds the count; new
// storage is zeroed, so elements that become part of the array again are
// zero. Counts above kGxArrayLimit are refused and change nothing: callers
// that must know compare the count. Allocation failures leave the array as
// it was.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxObject.h"

inline constexpr uint32_t kGxClassArray = 12040;
inline constexpr uint32_t kGxArrayLimit = 999999999;

template <typename T>
class GxTA : public GxObject {
  static_assert(std::is_trivially_copyable_v<T>, "GxTA holds plain elements");

 public:
  GxTA() = default;
  // Starts over the caller's buffer of capacity elements (not freed here).
  GxTA(T* buffer, uint32_t capacity) : m_iNotOwned(buffer != nullptr ? 1 : 0), m_pData(buffer) {
    if (buffer != nullptr) m_uiCapacity = capacity;
  }
  GxTA(const GxTA& other) : GxObject(other) { Append(other); }
  GxTA& operator=(const GxTA& other) {
    if (this != &other) {
      SetSize(0);
      Append(other);
    }
    return *this;
  }
  ~GxTA() override { FreeStorage(); }

  uint32_t GetTypeId() const override { return kGxClassArray; }
  bool IsKindOf(uint32_t classId) const override { return classId == kGxClassArray || GxObject::IsKindOf(classId); }

  uint32_t GetCount() const { return m_uiCount; }
  uint32_t GetCapacity() const { return m_uiCapacity; }
  bool IsStorageOwned() const { return m_iNotOwned == 0; }
  T* GetData() { return m_pData; }
  const T* GetData() const { return m_pData; }
  T& operator[](uint32_t index) { return m_pData[index]; }
  const T& operator[](uint32_t index) const { return m_pData[index]; }

  // Makes the count n. 0 frees owned storage; growing zeroes the new
  // elements; n above the limit, or a failed allocation, changes nothing.
  void SetSize(uint32_t n) {
    if (n > kGxArrayLimit) return;
    if (n == 0) {
      FreeStorage();
      return;
    }
    if (m_pData != nullptr && n <= m_uiCapacity) {
      if (n > m_uiCount) std::memset(static_cast<void*>(m_pData + m_uiCount), 0, sizeof(T) * (n - m_uiCount));
      m_uiCount = n;
      return;
    }
    if (Reallocate(CapacityFor(n))) m_uiCount = n;
  }
  // Reallocates to exactly n elements, keeping min(count, n) of them.
  void SetCapacity(uint32_t n) {
    if (n > kGxArrayLimit) return;
    if (n == 0) {
      FreeStorage();
      return;
    }
    if (m_uiCount > n) m_uiCount = n;
    Reallocate(n);
  }
  // Stores the value at the index, growing the array to index + 1 first
  // when needed (the gap is zero). An index at the limit is refused.
  void SetAtGrow(uint32_t index, const T& value) {
    if (index >= kGxArrayLimit) return;
    if (index >= m_uiCount) {
      SetSize(index + 1);
      if (index >= m_uiCount) return;
    }
    m_pData[index] = value;
  }
  // Appends the value; the position it went to (the old count).
  uint32_t Add(const T& value) {
    const uint32_t position = m_uiCount;
    if (m_pData != nullptr && m_uiCount < m_uiCapacity) {
      m_pData[m_uiCount++] = value;
    } else {
      SetAtGrow(position, value);
    }
    return position;
  }
  // Appends the other array's elements; the position where they begin.
  uint32_t Append(const GxTA& other) {
    const uint32_t position = m_uiCount;
    const uint32_t extra = other.m_uiCount;
    if (extra == 0 || extra > kGxArrayLimit - m_uiCount) return position;
    if (&other == this) {
      GxTA copy(*this);
      return Append(copy);
    }
    SetSize(m_uiCount + extra);
    if (m_uiCount != position + extra) return position;
    std::memcpy(static_cast<void*>(m_pData + position), other.m_pData, sizeof(T) * extra);
    return position;
  }
  // Removes count elements from the index on, keeping the order.
  void RemoveAt(uint32_t index, uint32_t count = 1) {
    if (index >= m_uiCount) return;
    if (count > m_uiCount - index) count = m_uiCount - index;
    std::memmove(static_cast<void*>(m_pData + index), m_pData + index + count,
                 sizeof(T) * (m_uiCount - index - count));
    m_uiCount -= count;
    std::memset(static_cast<void*>(m_pData + m_uiCount), 0, sizeof(T) * count);
  }
  // Inserts the value before the index (at the end for an index past it).
  void InsertAt(uint32_t index, const T& value) {
    if (index >= m_uiCount) {
      Add(value);
      return;
    }
    const uint32_t count = m_uiCount;
    SetSize(count + 1);
    if (m_uiCount != count + 1) return;
    std::memmove(static_cast<void*>(m_pData + index + 1), m_pData + index, sizeof(T) * (count - index));
    m_pData[index] = value;
  }
  // Removes the first element equal to the value; whether one was found.
  bool RemoveValue(const T& value) {
    for (uint32_t i = 0; i < m_uiCount; ++i) {
      if (std::memcmp(&m_pData[i], &value, sizeof(T)) == 0) {
        RemoveAt(i);
        return true;
      }
    }
    return false;
  }

 private:
  static uint32_t CapacityFor(uint32_t n) {
    uint64_t capacity = 16;
    while (capacity < n) capacity *= 2;
    return capacity > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<uint32_t>(capacity);
  }
  bool Reallocate(uint32_t capacity) {
    T* data = static_cast<T*>(GxCalloc(capacity, sizeof(T), GetMemPool()));
    if (data == nullptr) return false;
    if (m_pData != nullptr && m_uiCount > 0) std::memcpy(static_cast<void*>(data), m_pData, sizeof(T) * m_uiCount);
    if (m_iNotOwned == 0) GxFree(m_pData);
    m_pData = data;
    m_uiCapacity = capacity;
    m_iNotOwned = 0;
    return true;
  }
  void FreeStorage() {
    if (m_iNotOwned == 0) GxFree(m_pData);
    m_pData = nullptr;
    m_uiCount = 0;
    m_uiCapacity = 0;
    m_iNotOwned = 0;
  }

  int32_t m_iNotOwned = 0;
  T* m_pData = nullptr;
  uint32_t m_uiCount = 0;
  uint32_t m_uiCapacity = 0;
};
