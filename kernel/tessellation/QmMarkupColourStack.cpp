/*
 * Keeps RGB triples in one raw block that NewBlock allocates, fills and seeds, for copying and for
 * growth alike; the object owns the block and frees it in the destructor.
 */
#include "tessellation/QmMarkupColourStack.h"

#include <cstring>
#include <new>
#include <utility>

#include "base/QmStrongAssertFailed.h"
#include "base/QmTArray.h"
#include "base/QmuMallocException.h"

uint8_t* QmMarkupColourStack::NewBlock(uint32_t capacity, const uint8_t* source, uint32_t count) {
  const std::size_t bytes = std::size_t{capacity} * 3;
  auto* block = static_cast<uint8_t*>(::operator new(bytes, std::nothrow));
  if (block == nullptr) throw QmuMallocException{bytes};
  std::memset(block, 0xFF, bytes);
  if (count != 0) std::memcpy(block, source, std::size_t{count} * 3);
  return block;
}

QmMarkupColourStack::QmMarkupColourStack(const QmMarkupColourStack& other) {
  // An empty source leaves the member defaults, so no zero-byte block is requested.
  if (other.m_uiCapacity == 0) return;
  m_pData = NewBlock(other.m_uiCapacity, other.m_pData, other.m_uiCount);
  m_uiCapacity = other.m_uiCapacity;
  m_uiCount = other.m_uiCount;
}

QmMarkupColourStack& QmMarkupColourStack::operator=(const QmMarkupColourStack& other) {
  if (this != &other) {
    // The copy is complete before the swap, so a failed allocation leaves this stack as it was;
    // the temporary then frees the old block.
    QmMarkupColourStack copy(other);
    std::swap(m_pData, copy.m_pData);
    std::swap(m_uiCount, copy.m_uiCount);
    std::swap(m_uiCapacity, copy.m_uiCapacity);
  }
  return *this;
}

QmMarkupColourStack::~QmMarkupColourStack() { ::operator delete(m_pData); }

QmMarkupColourStack::Colour QmMarkupColourStack::operator[](uint32_t index) const {
  if (index >= m_uiCount) ThrowStrongAssertFailed();
  const uint8_t* entry = m_pData + std::size_t{index} * 3;
  return {entry[0], entry[1], entry[2]};
}

uint32_t QmMarkupColourStack::Push(const Colour& colour) {
  if (m_uiCount == m_uiCapacity) {
    const uint32_t capacity = QmArrayGrowth(m_uiCount);
    // The old block is freed after its colours have been copied out.
    uint8_t* block = NewBlock(capacity, m_pData, m_uiCount);
    ::operator delete(m_pData);
    m_pData = block;
    m_uiCapacity = capacity;
  }
  // With 2 colours held, the third goes to bytes 6 to 8 and 2 is returned.
  std::memcpy(m_pData + std::size_t{m_uiCount} * 3, colour.data(), 3);
  return m_uiCount++;
}
