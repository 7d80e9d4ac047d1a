#pragma once
// A block of plain values for the length of one call: on the stack while
// it holds no more than kOnStack of them, from the library's pool beyond,
// so that the usual small requests of an evaluation take no allocation.
#include <cstddef>
#include <cstdint>

#include "qmkgeom/QmgArray.h"

template <class T, uint32_t kOnStack>
class QmgStackFirstBlock {
 public:
  QmgStackFirstBlock() = default;
  QmgStackFirstBlock(const QmgStackFirstBlock&) = delete;
  QmgStackFirstBlock& operator=(const QmgStackFirstBlock&) = delete;

  // Room for n values (their contents unset); false, with no room, when n
  // does not fit in 32 bits or no memory can be had.
  bool Reserve(std::size_t n) {
    m_data = nullptr;
    if (n <= kOnStack) {
      m_data = m_stack;
      return true;
    }
    if (n > 0xFFFFFFFFu || !m_pool.Reserve(static_cast<uint32_t>(n))) return false;
    m_data = m_pool.Data();
    return true;
  }
  T* Data() { return m_data; }

 private:
  T m_stack[kOnStack];
  QmgArray<T> m_pool;
  T* m_data = nullptr;
};
