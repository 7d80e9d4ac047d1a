#pragma once
// QmSharedFloatArray: a counted holder of a float array (coordinates,
// normals or texture coordinates of a tessellation). Every tessellation
// that holds it is an owner; writes through any owner change the array of
// all of them. The count changes atomically, so owners may be released on
// different threads; the array itself is not protected.
#include <atomic>
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

class QM_KERNEL_API QmSharedFloatArray {
 public:
  // A new holder with an empty array and one owner.
  static QmSharedFloatArray* Create();
  // A new holder (one owner) with a copy of the elements of the array, with
  // its capacity.
  static QmSharedFloatArray* CreateCopy(const QmTArray<float>& values);

  QmSharedFloatArray(const QmSharedFloatArray&) = delete;
  QmSharedFloatArray& operator=(const QmSharedFloatArray&) = delete;

  void AddOwner() { m_uiOwners.fetch_add(1, std::memory_order_relaxed); }
  // Drops one owner; the last one frees the holder with its array.
  void Release();
  uint32_t GetOwnerCount() const { return m_uiOwners.load(std::memory_order_acquire); }

  QmTArray<float> m_aValues;

 private:
  QmSharedFloatArray() = default;
  ~QmSharedFloatArray() = default;

  std::atomic<uint32_t> m_uiOwners{1};
};
