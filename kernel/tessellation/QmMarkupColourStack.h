#pragma once
// QmMarkupColourStack: the stack of RGB colours (3 bytes each) of the
// markup drawing state. Its block holds exactly capacity x 3 bytes; the
// bytes past the count are 0xFF. Appending grows the capacity by the
// kernel's rule (QmArrayGrowth).
#include <array>
#include <cstdint>

#include "base/QmKernelExport.h"

class QM_KERNEL_API QmMarkupColourStack {
 public:
  using Colour = std::array<uint8_t, 3>;

  QmMarkupColourStack() = default;
  // A block of the source's capacity holding its colours.
  QmMarkupColourStack(const QmMarkupColourStack& other);
  QmMarkupColourStack& operator=(const QmMarkupColourStack& other);
  ~QmMarkupColourStack();

  uint32_t GetCount() const { return m_uiCount; }
  uint32_t GetCapacity() const { return m_uiCapacity; }
  // The block (capacity x 3 bytes), null while nothing was pushed.
  const uint8_t* GetData() const { return m_pData; }
  // The colour at an index; an index at or past the count ends in
  // ThrowStrongAssertFailed.
  Colour operator[](uint32_t index) const;

  // Appends the colour and returns its index. The new block of a full
  // stack is taken before anything changes (QmuMallocException when none).
  uint32_t Push(const Colour& colour);

 private:
  // capacity x 3 bytes of 0xFF holding the first count colours of source.
  static uint8_t* NewBlock(uint32_t capacity, const uint8_t* source, uint32_t count);

  uint8_t* m_pData = nullptr;
  uint32_t m_uiCount = 0;
  uint32_t m_uiCapacity = 0;
};
