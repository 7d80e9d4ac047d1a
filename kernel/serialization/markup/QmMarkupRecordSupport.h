#pragma once
// The small pieces the markup record readers and writers share: the trace
// source, stream failures, allocation without throwing, and the one-bit
// flag and 16-bit reads.
#include <cstdint>
#include <new>

#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace qmmarkup {

inline constexpr const char16_t* kSource = u"serialization/serialmkup";

// Stream error 1 (corrupted data), traced at line.
inline int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }
// Stream error 2 (not enough memory).
inline int NoMemory(QmDeserialization& reader, int line) {
  return QmStreamFailure(reader, kSource, line, kQmgStreamNoMemory);
}
inline uint32_t FailWrite(QmSerialization& writer, int line) { return QmStreamWriteFailure(writer, kSource, line); }

// A new default object, null when memory runs out.
template <class T>
T* TryNew() {
  try {
    return new T;
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

// A Bit into a flag byte (0 or 1).
inline bool ReadFlag(QmDeserialization& reader, uint8_t& out) {
  bool bit = false;
  if (!reader.ReadBit(&bit)) return false;
  out = bit ? 1 : 0;
  return true;
}
// An UnsignedInteger cut to 16 bits.
inline bool ReadU16(QmDeserialization& reader, uint16_t& out) {
  uint32_t value = 0;
  if (!reader.ReadUnsignedInteger(&value)) return false;
  out = static_cast<uint16_t>(value);
  return true;
}

}  // namespace qmmarkup
