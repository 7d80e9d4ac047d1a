/*
 * Makes and frees the counted holder: both factories return it already counting one owner, so the
 * caller must balance the call with one Release.
 */
#include "tessellation/QmSharedFloatArray.h"

#include <cstring>
#include <new>

#include "base/QmuMallocException.h"

QmSharedFloatArray* QmSharedFloatArray::Create() {
  QmSharedFloatArray* holder = new (std::nothrow) QmSharedFloatArray;
  if (holder == nullptr) throw QmuMallocException{sizeof(QmSharedFloatArray)};
  return holder;
}

QmSharedFloatArray* QmSharedFloatArray::CreateCopy(const QmTArray<float>& values) {
  QmSharedFloatArray* holder = Create();
  try {
    holder->m_aValues.SetCapacity(values.GetCapacity());
  } catch (...) {
    holder->Release();
    throw;
  }
  const uint32_t count = values.GetCount();
  if (count != 0) std::memcpy(holder->m_aValues.GetData(), values.GetData(), std::size_t{count} * sizeof(float));
  // The memcpy bypasses Append, so the count is set by hand.
  holder->m_aValues.m_uiCount = count;
  return holder;
}

void QmSharedFloatArray::Release() {
  // Acquire-release makes other owners' earlier writes visible before the delete.
  if (m_uiOwners.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
