#pragma once
// QmSharedIndexArray: a counted holder of an array of unsigned 32-bit
// indexes (the wire and triangulated indexes of a stored tessellation).
// Every holder is an owner and sees writes made through any other; the
// count changes atomically so that owners may be released on different
// threads. The array itself is not protected.
#include <atomic>
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QM_KERNEL_API QmSharedIndexArray {
 public:
  // A new holder with an empty array and one owner.
  static QmSharedIndexArray* Create();
  // A new holder (one owner) with a copy of the elements (capacity = count).
  static QmSharedIndexArray* CreateCopy(const QmTArray<uint32_t>& values);

  QmSharedIndexArray(const QmSharedIndexArray&) = delete;
  QmSharedIndexArray& operator=(const QmSharedIndexArray&) = delete;

  void AddOwner() { m_uiOwners.fetch_add(1, std::memory_order_relaxed); }
  // Drops one owner; the last one frees the holder with its array.
  void Release();
  uint32_t GetOwnerCount() const { return m_uiOwners.load(std::memory_order_acquire); }

  QmTArray<uint32_t> m_aValues;

 private:
  QmSharedIndexArray() = default;
  ~QmSharedIndexArray() = default;

  std::atomic<uint32_t> m_uiOwners{1};
};

// Moves the storage of from into to: to frees its own block and takes the
// pointer, count and capacity; from is left without storage.
template <class T>
inline void QmMoveArrayStorage(QmArrayBase<T>& to, QmArrayBase<T>& from) {
  if (&to == &from) return;
  SafeFree(to.m_pData);
  to.m_pData = from.m_pData;
  to.m_uiCount = from.m_uiCount;
  to.m_uiCapacity = from.m_uiCapacity;
  from.m_pData = nullptr;
  from.m_uiCount = 0;
  from.m_uiCapacity = 0;
}
