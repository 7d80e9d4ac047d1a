#pragma once
// The small pieces the markup record readers and writers share: the trace
// source, stream failures, allocation without throwing (QmTryNew), texts
// with their font from a version on, and the one-bit flag and 16-bit reads.
#include <cstdint>

#include "base/QmString.h"
#include "base/QmStringWithFont.h"
#include "serialization/markup/QmTryNew.h"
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


// A text with its font from fontVersion on; before, the version's form:
// the text alone, its font name left behind (a reader of that version
// gets the text without a font). 1 when written, 0 with the writer failed.
inline uint32_t WriteFontText(const QmStringWithFont& text, uint32_t fontVersion, QmSerialization& writer) {
  if (writer.GetVersion() >= fontVersion) return text.Serialize(writer) ? 1 : FailWrite(writer, __LINE__);
  writer.WriteQmString(text);
  return 1;
}
// Reads what WriteFontText wrote; below fontVersion the text keeps the
// font it had.
inline int ReadFontText(QmStringWithFont& text, uint32_t fontVersion, QmDeserialization& reader) {
  if (reader.GetVersion() >= fontVersion) return text.Deserialize(reader) ? 1 : Fail(reader, __LINE__);
  QmString plain;
  if (!reader.ReadWideString(plain)) return Fail(reader, __LINE__);
  text = QmStringWithFont(plain, text.GetFontName());
  return 1;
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
