#pragma once
// The kernel's growable arrays of plain values.
//
// QmArrayBase<T> is the bare triple (data, count, capacity) that several
// container forms share; QmTArray<T> owns its block. The block comes from
// AllocateZeroed (so unused slots read as zero) and goes back with SafeFree.
// Elements move with memcpy: no constructor or assignment of T ever runs,
// which is why T must be trivially copyable.
//
// Appending grows the capacity to 5, then by 5 up to 50, then by a tenth:
// 5, 10, ..., 50, 55, 60, 66, 72, 79, ... Every appending container of the
// kernel follows the same rule (QmArrayGrowth).
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "base/CheckedAllocation.h"
#include "base/QmKernelExport.h"
#include "base/QmStrongAssertFailed.h"

// The capacity that follows a full array of count elements. A capacity
// that no longer fits in 32 bits ends in ThrowStrongAssertFailed.
inline uint32_t QmArrayGrowth(uint32_t count) {
  uint64_t next;
  if (count < 5)
    next = 5;
  else if (count < 50)
    next = uint64_t{count} + 5;
  else
    next = uint64_t{count} + count / 10;
  if (next > 0xFFFFFFFFu) ThrowStrongAssertFailed();
  return static_cast<uint32_t>(next);
}

template <class T>
struct QmArrayBase {
  T* m_pData = nullptr;
  uint32_t m_uiCount = 0;
  uint32_t m_uiCapacity = 0;
};

template <class T>
class QM_KERNEL_API QmTArray : public QmArrayBase<T> {
  static_assert(std::is_trivially_copyable_v<T>, "QmTArray moves its elements with memcpy");

 public:
  QmTArray() = default;

  QmTArray(const QmTArray& other) {
    if (other.m_uiCapacity != 0) {
      this->m_pData = NewBlock(other.m_uiCapacity);
      this->m_uiCapacity = other.m_uiCapacity;
      this->m_uiCount = other.m_uiCount;
      CopyElements(this->m_pData, other.m_pData, other.m_uiCount);
    }
  }

  QmTArray& operator=(const QmTArray& other) {
    if (this == &other) return *this;
    if (other.m_pData == nullptr) {
      FreeBlock();
      return *this;
    }
    if (this->m_uiCapacity < other.m_uiCount) {
      // The new block is allocated first, so a failure leaves this array
      // as it was.
      T* block = NewBlock(other.m_uiCount);
      SafeFree(this->m_pData);
      this->m_pData = block;
      this->m_uiCapacity = other.m_uiCount;
    }
    this->m_uiCount = other.m_uiCount;
    CopyElements(this->m_pData, other.m_pData, other.m_uiCount);
    return *this;
  }

  virtual ~QmTArray() { FreeBlock(); }

  uint32_t GetCount() const { return this->m_uiCount; }
  uint32_t GetCapacity() const { return this->m_uiCapacity; }
  T* GetData() { return this->m_pData; }
  const T* GetData() const { return this->m_pData; }

  // Element access; an index at or beyond the count ends in
  // ThrowStrongAssertFailed.
  T& operator[](uint32_t index) {
    if (index >= this->m_uiCount) ThrowStrongAssertFailed();
    return this->m_pData[index];
  }
  const T& operator[](uint32_t index) const {
    if (index >= this->m_uiCount) ThrowStrongAssertFailed();
    return this->m_pData[index];
  }

  // Adds value at the end and returns its index.
  uint32_t Append(const T& value) {
    if (this->m_uiCount == this->m_uiCapacity) {
      // value may live inside the block about to be replaced.
      const T copy = value;
      Reallocate(QmArrayGrowth(this->m_uiCount), this->m_uiCount);
      this->m_pData[this->m_uiCount] = copy;
    } else {
      this->m_pData[this->m_uiCount] = value;
    }
    return this->m_uiCount++;
  }

  // A block of exactly n elements; the count is cut to n when larger.
  // 0 frees the block.
  void SetCapacity(uint32_t n) {
    if (n == this->m_uiCapacity) return;
    if (n == 0) {
      FreeBlock();
      return;
    }
    Reallocate(n, this->m_uiCount < n ? this->m_uiCount : n);
  }

  // Byte arrays: the count becomes n. Within the capacity only the count
  // changes; beyond it the capacity becomes exactly n and the new bytes
  // are zero.
  void SetSize(uint32_t n)
    requires(sizeof(T) == 1)
  {
    if (n > this->m_uiCapacity) Reallocate(n, this->m_uiCount);
    this->m_uiCount = n;
  }

 private:
  static T* NewBlock(uint32_t capacity) {
    return static_cast<T*>(AllocateZeroed(CheckedMultiplyUInt32(capacity, sizeof(T))));
  }
  static void CopyElements(T* to, const T* from, uint32_t count) {
    if (count != 0) std::memcpy(static_cast<void*>(to), from, std::size_t{count} * sizeof(T));
  }
  // Replaces the block by one of exactly capacity elements holding the
  // first keep elements (keep <= capacity, keep <= count), which become
  // the count. Nothing changes when the allocation fails.
  void Reallocate(uint32_t capacity, uint32_t keep) {
    T* block = NewBlock(capacity);
    CopyElements(block, this->m_pData, keep);
    SafeFree(this->m_pData);
    this->m_pData = block;
    this->m_uiCapacity = capacity;
    this->m_uiCount = keep;
  }
  void FreeBlock() {
    SafeFree(this->m_pData);
    this->m_pData = nullptr;
    this->m_uiCount = 0;
    this->m_uiCapacity = 0;
  }
};
