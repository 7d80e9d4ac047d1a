#pragma once
// A plain growable array of trivially copyable values in the kernel's
// array layout: data pointer, unsigned 32-bit count, unsigned 32-bit
// capacity. Storage comes from QmKGeomAllocate; elements move with memcpy.
// Growth follows the kernel's rule: 5 below 5, +5 below 50, else +count/10.
// Callers (the kernel too) may fill the fields directly.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "qmkgeom/QmKGeomMemory.h"

template <class T>
struct QmgArray {
  static_assert(std::is_trivially_copyable_v<T>, "QmgArray holds plain values");

  T* m_pData = nullptr;
  uint32_t m_uiCount = 0;
  uint32_t m_uiCapacity = 0;

  QmgArray() = default;
  QmgArray(const QmgArray& other) { *this = other; }
  QmgArray& operator=(const QmgArray& other) {
    if (this != &other && Reserve(other.m_uiCount)) {
      if (other.m_uiCount != 0) std::memcpy(m_pData, other.m_pData, sizeof(T) * other.m_uiCount);
      m_uiCount = other.m_uiCount;
    }
    return *this;
  }
  ~QmgArray() { Clear(); }

  uint32_t Count() const { return m_uiCount; }
  T* Data() { return m_pData; }
  const T* Data() const { return m_pData; }
  T& operator[](uint32_t i) { return m_pData[i]; }
  const T& operator[](uint32_t i) const { return m_pData[i]; }

  void Clear() {
    QmKGeomFree(m_pData);
    m_pData = nullptr;
    m_uiCount = m_uiCapacity = 0;
  }
  // Makes room for n elements; false (array unchanged) when the size does
  // not fit or no memory can be had.
  bool Reserve(uint32_t n) {
    if (n <= m_uiCapacity) return true;
    if (static_cast<uint64_t>(n) * sizeof(T) > 0xFFFFFFFFull) return false;
    T* block = static_cast<T*>(QmKGeomAllocate(sizeof(T) * n));
    if (block == nullptr) return false;
    if (m_uiCount != 0) std::memcpy(block, m_pData, sizeof(T) * m_uiCount);
    QmKGeomFree(m_pData);
    m_pData = block;
    m_uiCapacity = n;
    return true;
  }
  // Appends; returns the new index, or 0xFFFFFFFF when no memory.
  uint32_t Append(const T& value) {
    if (m_uiCount == m_uiCapacity) {
      uint32_t c = m_uiCount;
      uint32_t grown = c < 5 ? 5 : (c < 50 ? c + 5 : c + c / 10);
      if (grown <= c || !Reserve(grown)) return 0xFFFFFFFFu;
    }
    m_pData[m_uiCount] = value;
    return m_uiCount++;
  }
  // Sets the count; new elements are zero.
  bool SetSize(uint32_t n) {
    if (!Reserve(n)) return false;
    if (n > m_uiCount) std::memset(static_cast<void*>(m_pData + m_uiCount), 0, sizeof(T) * (n - m_uiCount));
    m_uiCount = n;
    return true;
  }
  bool operator==(const QmgArray& other) const {
    return m_uiCount == other.m_uiCount &&
           (m_uiCount == 0 || std::memcmp(m_pData, other.m_pData, sizeof(T) * m_uiCount) == 0);
  }
};
