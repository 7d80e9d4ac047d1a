/*
 * Turns a session style into its place in the file's style table when writing, and back again when
 * reading. Write and Read test the same version limit, so both sides agree on the encoding.
 */
#include "serialization/tessellation/QmTessStyleIndex.h"

#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {
constexpr uint32_t kUnsignedStyleVersion = 4029;
constexpr uint16_t kNoStyle = 0xFFFF;
}  // namespace

int32_t QmTessStyleIndex::WrittenPosition(QmSerialization& writer, uint16_t style) {
  int32_t position = -1;
  if (style != kNoStyle) {
    if (QmSerializationHelper* data = writer.GetFileWriteData())
      position = data->GetGraphicsTables().GetWrittenStyleIndex(style);
  }
  return position;
}

uint16_t QmTessStyleIndex::MappedStyle(QmDeserialization& reader, int64_t position) {
  uint16_t style = kNoStyle;
  if (position < 0) return style;
  if (QmDeserializationHelper* data = reader.GetFileReadData()) {
    const int32_t mapped = data->GetIndexMaps().GetMapped(QmFileIndexMaps::kStyles, position);
    // The upper bound shuts out 65535 itself, so a mapped style can't be mistaken for the none
    // value and the cast loses no bits.
    if (mapped >= 0 && mapped < kNoStyle) style = static_cast<uint16_t>(mapped);
  }
  return style;
}

void QmTessStyleIndex::Write(QmSerialization& writer, uint16_t style) {
  // Position 4 is written as 5 from version 4029 and as 4 below it; no position, -1, becomes 0 or
  // stays -1.
  const int32_t position = WrittenPosition(writer, style);
  if (writer.GetVersion() >= kUnsignedStyleVersion)
    writer.WriteUnsignedInteger(static_cast<uint32_t>(position + 1));
  else
    writer.WriteInteger(position);
}

int QmTessStyleIndex::Read(QmDeserialization& reader, uint16_t& style) {
  int64_t position = -1;
  if (reader.GetVersion() >= kUnsignedStyleVersion) {
    uint32_t value = 0;
    if (!reader.ReadUnsignedInteger(&value)) return 0;
    // Widened before the subtraction, so that 0 gives -1; in 32 unsigned bits it would wrap to
    // 4294967295.
    position = static_cast<int64_t>(value) - 1;
  } else {
    int32_t value = 0;
    if (!reader.ReadInteger(&value)) return 0;
    position = value;
  }
  style = MappedStyle(reader, position);
  return 1;
}
