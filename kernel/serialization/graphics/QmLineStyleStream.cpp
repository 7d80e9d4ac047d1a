/*
 * Converts line styles, their table, line patterns and RGB colours between session objects and two
 * stream forms. The PRC bodies (SerializePRC, DeserializePRC) wrap the fields in a type code, base
 * content and a schema tail, and shift indices by one; the native bodies (Serialize, Deserialize)
 * write bare fields whose layout depends on the stream's version. The table bodies write a count
 * and run the style body of their own form for the entries. Both directions test the same version
 * constants, so a change to a gate or to the field order must be made on both sides. The old
 * native form also needs the global session, whose pattern table supplies or receives the dashes.
 */
#include "serialization/graphics/QmLineStyleStream.h"

#include <vector>

#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmLinePattern.h"
#include "graphic/QmLinePatterns.h"
#include "graphic/QmRgbColor.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/graphics/QmGraphicsBaseContent.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialgraphics";
constexpr uint32_t kAdditionalBytesVersion = 7031;
constexpr uint32_t kNativeMaterialFlagVersion = 5073;
// Gates several native changes at once: pattern index instead of dashes, unscaled colour index,
// the transparency fields, and the end of the basic colour number in RGB records.
constexpr uint32_t kNativePatternIndexVersion = 5286;

// Streams carry Doubles where the objects hold floats. On failure the stream failure is recorded
// here and the target keeps its value, so callers just return 0.
int ReadFloat(QmDeserialization& reader, float& out) {
  double value = 0.0;
  if (!reader.ReadDouble(&value)) return QmStreamFailure(reader, kSource, __LINE__);
  out = static_cast<float>(value);
  return 1;
}

}  // namespace

// ---- line style ------------------------------------------------------------------------

uint32_t QmLineStyleStream::SerializePRC(const QmCategory1LineStyle& style, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kQmPrcTypeLineStyle, "PRC_TYPE_GRAPH_Style");
  QmGraphicsBaseContent::Write(style, kQmPrcTypeLineStyle, writer);
  writer.WriteDouble(style.m_fWidth);
  const bool picture = style.IsVPicture();
  writer.WriteBit(picture);
  // Indices are stored one higher, which frees 0 for "none": pattern 4 is written as 5. The mask
  // strips the bits of the field that are not part of the index.
  writer.WriteUnsignedInteger((picture ? style.GetVPictureIndex() : (style.m_uiPattern & kQmLineStyleIndexMask)) + 1u);
  const bool material = style.IsMaterial();
  writer.WriteBit(material);
  // The sum is unsigned, so a material index of -1 wraps to 0 and the reader's subtraction turns
  // it back into -1.
  writer.WriteUnsignedInteger(material ? static_cast<uint32_t>(style.GetMaterialIndex()) + 1u
                                       : style.m_uiColourOrMaterial + 1u);
  const bool transparent = style.IsTransparencyDefined();
  writer.WriteBit(transparent);
  if (transparent) writer.WriteCharacter(static_cast<char>(style.m_ucTransparency));
  if (writer.GetVersion() >= kAdditionalBytesVersion)
    for (uint8_t extra : style.m_aucAdditional) {
      // A zero byte costs one bit; the reader restores it from the clear bit, so the loop on both
      // sides must cover the same bytes.
      writer.WriteBit(extra != 0);
      if (extra != 0) writer.WriteCharacter(static_cast<char>(extra));
    }
  return 1;
}

int QmLineStyleStream::DeserializePRC(QmCategory1LineStyle& style, QmDeserialization& reader) {
  if (!QmGraphicsBaseContent::Read(style, kQmPrcTypeLineStyle, reader)) return 0;
  bool flag = false;
  uint32_t value = 0;
  if (!ReadFloat(reader, style.m_fWidth)) return 0;
  if (!reader.ReadBit(&flag) || !reader.ReadUnsignedInteger(&value)) return QmStreamFailure(reader, kSource, __LINE__);
  // A stored 0 is caught before the subtraction, which would wrap it to 4294967295. It selects
  // line pattern 0 whatever the picture bit says; a stored 5 gives index 4.
  if (value == 0)
    style.SetLinePatternIndex(0);
  else if (flag)
    style.SetVPictureIndex(value - 1u);
  else
    style.SetLinePatternIndex(value - 1u);
  if (!reader.ReadBit(&flag) || !reader.ReadUnsignedInteger(&value)) return QmStreamFailure(reader, kSource, __LINE__);
  // No test for 0 here: it wraps to all ones, that is -1 as a material index, the reverse of the
  // writer's shift.
  if (flag)
    style.SetMaterialIndex(static_cast<int32_t>(value - 1u));
  else
    style.SetRgbColorIndex(value - 1u);
  if (!reader.ReadBit(&flag)) return QmStreamFailure(reader, kSource, __LINE__);
  // With the flag clear no byte follows, and the style's old transparency value stays in place
  // behind the cleared flag.
  style.SetTransparencyDefined(flag);
  if (flag) {
    char transparency = 0;
    if (!reader.ReadCharacter(&transparency)) return QmStreamFailure(reader, kSource, __LINE__);
    style.m_ucTransparency = static_cast<uint8_t>(transparency);
  }
  if (reader.GetVersion() >= kAdditionalBytesVersion)
    for (uint8_t& extra : style.m_aucAdditional) {
      char byte = 0;
      if (!reader.ReadBit(&flag) || (flag && !reader.ReadCharacter(&byte)))
        return QmStreamFailure(reader, kSource, __LINE__);
      // A clear bit sets the byte to 0 instead of leaving what the style held. In streams below
      // the gate the bytes are not touched at all.
      extra = flag ? static_cast<uint8_t>(byte) : 0;
    }
  // Has to come last: it passes over fields the file's schema declares after the known ones, so
  // that the next record is read from its start. Its result becomes the result of the read.
  return reader.SkipSchemaContent(kQmPrcTypeLineStyle);
}

uint32_t QmLineStyleStream::Serialize(const QmCategory1LineStyle& style, QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  writer.WriteDouble(style.m_fWidth);
  if (version < kNativePatternIndexVersion) {
    // The dashes of the style's pattern inline (none for a vector picture
    // or a pattern the session does not hold).
    const QmStepSession* session = GetGlobalSession();
    const QmLinePattern* pattern = nullptr;
    // The index is compared with the table's count before GetAt, since a style may name a pattern
    // the session lacks. In that case, and without a session, the count written is 0 and no dashes
    // follow.
    if (session != nullptr && !style.IsVPicture() && style.GetLinePatternIndex() < session->m_oLinePatterns.GetCount())
      pattern = &session->m_oLinePatterns.GetAt(style.GetLinePatternIndex());
    const uint32_t count = pattern != nullptr ? pattern->m_afLengths.GetCount() : 0;
    writer.WriteUnsignedInteger(count);
    for (uint32_t i = 0; i < count; ++i) writer.WriteDouble(pattern->m_afLengths[i]);
  } else {
    // The native form names line patterns only: a style drawn with a
    // vector picture is written with line pattern 0.
    writer.WriteInteger(style.IsVPicture() ? 0 : static_cast<int32_t>(style.m_uiPattern & kQmLineStyleIndexMask));
  }
  const bool material = style.IsMaterial();
  int32_t value = -1;
  // Three cases: a material index goes out as it is, a colour index is divided by 3 for old
  // versions, and no colour stays -1. The "no colour" value is tested first so that it is not
  // scaled. A colour index of 12 is written as 4 below version 5286 and as 12 from there on.
  if (material)
    value = style.GetMaterialIndex();
  else if (style.m_uiColourOrMaterial != kQmNoColourOrMaterial)
    value = static_cast<int32_t>(version < kNativePatternIndexVersion ? style.m_uiColourOrMaterial / 3u
                                                                      : style.m_uiColourOrMaterial);
  writer.WriteInteger(value);
  // The bit follows the value in the stream, so the reader must hold the value until it knows
  // which kind it is.
  if (version >= kNativeMaterialFlagVersion) writer.WriteBit(material);
  if (version >= kNativePatternIndexVersion) {
    writer.WriteBit(style.IsTransparencyDefined());
    if (style.IsTransparencyDefined()) writer.WriteCharacter(static_cast<char>(style.m_ucTransparency));
  }
  return 1;
}

int QmLineStyleStream::Deserialize(QmCategory1LineStyle& style, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  if (!ReadFloat(reader, style.m_fWidth)) return 0;
  if (version < kNativePatternIndexVersion) {
    uint32_t count = 0;
    if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
    // Collects the inline dashes only; the pattern's other members keep their defaults when it is
    // looked up in the session's table.
    QmLinePattern pattern;
    // One length at a time: a count past the stream ends at its end.
    for (uint32_t i = 0; i < count; ++i) {
      float length = 0.0f;
      if (!ReadFloat(reader, length)) return 0;
      pattern.m_afLengths.Append(length);
    }
    QmStepSession* session = GetGlobalSession();
    // The old form yields a session position at once, whereas the index read in the other branch
    // is still a position in the file. Without a session the style gets pattern 0, but the dashes
    // have been consumed all the same.
    style.SetLinePatternIndex(session != nullptr ? FindOrAddLinePattern(session->m_oLinePatterns, pattern) : 0u);
  } else {
    int32_t index = 0;
    if (!reader.ReadInteger(&index)) return QmStreamFailure(reader, kSource, __LINE__);
    style.SetLinePatternIndex(static_cast<uint32_t>(index));
  }
  int32_t value = -1;
  bool material = false;
  if (!reader.ReadInteger(&value)) return QmStreamFailure(reader, kSource, __LINE__);
  // Below version 5073 there is no bit, material stays false and the value is taken as a colour.
  if (version >= kNativeMaterialFlagVersion && !reader.ReadBit(&material))
    return QmStreamFailure(reader, kSource, __LINE__);
  // Tested before the material bit and before the scaling: -1 means no colour even when the bit is
  // set, and multiplying it by 3 would turn it into an ordinary index. Otherwise an old value of 4
  // becomes 12, the reverse of the writer's division.
  if (value == -1)
    style.SetRgbColorIndex(kQmNoColourOrMaterial);
  else if (material)
    style.SetMaterialIndex(value);
  else
    style.SetRgbColorIndex(version < kNativePatternIndexVersion ? static_cast<uint32_t>(value) * 3u
                                                                : static_cast<uint32_t>(value));
  // Older streams end with the colour or material, so the style keeps the transparency it had on
  // entry.
  if (version >= kNativePatternIndexVersion) {
    bool defined = false;
    if (!reader.ReadBit(&defined)) return QmStreamFailure(reader, kSource, __LINE__);
    style.SetTransparencyDefined(defined);
    if (defined) {
      char transparency = 0;
      if (!reader.ReadCharacter(&transparency)) return QmStreamFailure(reader, kSource, __LINE__);
      style.m_ucTransparency = static_cast<uint8_t>(transparency);
    }
  }
  return 1;
}

// ---- line-style table ------------------------------------------------------------------

uint32_t QmLineStyleStream::SerializePRC(const QmCategory1LineStyles& table, QmSerialization& writer) {
  writer.WriteUnsignedInteger(table.GetCount());
  for (uint32_t i = 0; i < table.GetCount(); ++i) SerializePRC(*table.GetStyle(i), writer);
  return 1;
}

int QmLineStyleStream::DeserializePRC(QmCategory1LineStyles& table, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t type = 0;
    if (!reader.ReadUnsignedInteger(&type)) return QmStreamFailure(reader, kSource, __LINE__);
    // A skipped entry takes no place in the table: types 701, 721, 701 give two styles.
    if (type != kQmPrcTypeLineStyle) {
      if (!reader.SkipSchemaContent(type)) return 0;
      continue;
    }
    QmCstPtr<QmCategory1LineStyle> style(new QmCategory1LineStyle());
    // A style is appended after its read succeeded. On failure the half-read one is left out, but
    // those before it stay in the table, unlike in the native reader below.
    if (!DeserializePRC(*style, reader)) return 0;
    table.m_apStyles.Append(style.Get());
  }
  return 1;
}

uint32_t QmLineStyleStream::Serialize(const QmCategory1LineStyles& table, QmSerialization& writer) {
  writer.WriteUnsignedInteger(table.GetCount());
  for (uint32_t i = 0; i < table.GetCount(); ++i) Serialize(*table.GetStyle(i), writer);
  return 1;
}

int QmLineStyleStream::Deserialize(QmCategory1LineStyles& table, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  // Each entry starts as the old entry of its position (or a default
  // style) and is read in place; the table is replaced once all are read,
  // so that a count past the stream allocates nothing ahead and a failed
  // read leaves the table as it was.
  std::vector<QmCstPtr<QmCategory1LineStyle>> read;
  for (uint32_t i = 0; i < count; ++i) {
    QmCstPtr<QmCategory1LineStyle> style(new QmCategory1LineStyle());
    // The copy matters for what the native form does not carry: the additional bytes, and in old
    // streams the transparency, survive from the old entry.
    if (const QmCategory1LineStyle* old = table.GetStyle(i)) *style = *old;
    if (!Deserialize(*style, reader)) return 0;
    read.push_back(style);
  }
  // Cleared after the loop because the loop still reads the old entries. Entries past the new
  // count are dropped.
  table.Clear();
  for (const auto& style : read) table.m_apStyles.Append(style.Get());
  return 1;
}

// ---- line pattern ----------------------------------------------------------------------

uint32_t QmLineStyleStream::SerializePRC(const QmLinePattern& pattern, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kQmPrcTypeLinePattern, "PRC_TYPE_GRAPH_LinePattern");
  QmGraphicsBaseContent::Write(pattern, kQmPrcTypeLinePattern, writer);
  writer.WriteUnsignedInteger(pattern.m_afLengths.GetCount());
  for (uint32_t i = 0; i < pattern.m_afLengths.GetCount(); ++i) writer.WriteDouble(pattern.m_afLengths[i]);
  writer.WriteDouble(pattern.m_fPhase);
  writer.WriteBit(pattern.m_bIsRealLength);
  return 1;
}

int QmLineStyleStream::DeserializePRC(QmLinePattern& pattern, QmDeserialization& reader) {
  if (!QmGraphicsBaseContent::Read(pattern, kQmPrcTypeLinePattern, reader)) return 0;
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  // Append adds to what the array holds, so the old lengths are discarded before the first one is
  // read.
  pattern.m_afLengths.SetCapacity(0);
  for (uint32_t i = 0; i < count; ++i) {
    float length = 0.0f;
    if (!ReadFloat(reader, length)) return 0;
    pattern.m_afLengths.Append(length);
  }
  bool real = false;
  if (!ReadFloat(reader, pattern.m_fPhase)) return 0;
  if (!reader.ReadBit(&real)) return QmStreamFailure(reader, kSource, __LINE__);
  pattern.m_bIsRealLength = real;
  // The schema tail comes after the real-length bit; skipping it earlier would consume the wrong
  // data.
  return reader.SkipSchemaContent(kQmPrcTypeLinePattern);
}

// ---- RGB colour ------------------------------------------------------------------------

uint32_t QmLineStyleStream::Serialize(const QmRgbColor& colour, QmSerialization& writer) {
  writer.WriteDouble(colour.m_fRed);
  writer.WriteDouble(colour.m_fGreen);
  writer.WriteDouble(colour.m_fBlue);
  // Derived from the colour and redundant with the three components; it is written because the old
  // layout has a place for it.
  if (writer.GetVersion() < kNativePatternIndexVersion) writer.WriteInteger(static_cast<int32_t>(colour.GetColorCode()));
  return 1;
}

int QmLineStyleStream::Deserialize(QmRgbColor& colour, QmDeserialization& reader) {
  // The components are stored as they are read, so a failure at green leaves red already changed.
  if (!ReadFloat(reader, colour.m_fRed) || !ReadFloat(reader, colour.m_fGreen) || !ReadFloat(reader, colour.m_fBlue))
    return 0;
  if (reader.GetVersion() < kNativePatternIndexVersion) {
    int32_t basic = 0;
    // Read just to move past it: left in the stream, it would be taken for the start of the next
    // record.
    if (!reader.ReadInteger(&basic)) return QmStreamFailure(reader, kSource, __LINE__);
  }
  return 1;
}
