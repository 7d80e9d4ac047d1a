/*
 * Creates the counted index holders and frees each with its last owner; both creators hand the
 * caller the first ownership, to be given back through Release.
 */
#include "tessellation/anytessdata/QmSharedIndexArray.h"

#include <cstring>
#include <new>

#include "base/QmuMallocException.h"

QmSharedIndexArray* QmSharedIndexArray::Create() {
  QmSharedIndexArray* holder = new (std::nothrow) QmSharedIndexArray;
  if (holder == nullptr) throw QmuMallocException{sizeof(QmSharedIndexArray)};
  return holder;
}

QmSharedIndexArray* QmSharedIndexArray::CreateCopy(const QmTArray<uint32_t>& values) {
  QmSharedIndexArray* holder = Create();
  try {
    holder->m_aValues = values;
  } catch (...) {
    holder->Release();
    throw;
  }
  return holder;
}

void QmSharedIndexArray::Release() {
  // Acquire-release makes the other owners' earlier writes visible before the delete.
  if (m_uiOwners.fetch_sub(1, std::memory_order_acq_rel) == 1) delete this;
}
