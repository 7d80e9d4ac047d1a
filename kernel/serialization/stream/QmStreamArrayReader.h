#pragma once
// Reading an array whose count comes from a stream: the block grows with the
// values actually read (first at most kQmStreamArrayFirstBlock entries, then
// doubling), so a hostile count costs no memory beyond what the stream holds.
#include <cstdint>

#include "base/QmTArray.h"

inline constexpr uint32_t kQmStreamArrayFirstBlock = 1u << 20;

// Reads count values with readOne(T&) into out, which ends with exactly the
// values read; false at the first value that does not read.
template <class T, class ReadOne>
bool ReadStreamArray(QmTArray<T>& out, uint32_t count, ReadOne readOne) {
  out.m_uiCount = 0;
  out.SetCapacity(count < kQmStreamArrayFirstBlock ? count : kQmStreamArrayFirstBlock);
  for (uint32_t i = 0; i < count; ++i) {
    if (i == out.GetCapacity()) {
      const uint64_t next = uint64_t{out.GetCapacity()} * 2;
      out.SetCapacity(next < count ? static_cast<uint32_t>(next) : count);
    }
    T value{};
    if (!readOne(value)) return false;
    out.GetData()[i] = value;
    out.m_uiCount = i + 1;
  }
  return true;
}
