/*
 * Turns layer, style and behaviour bits into stream fields and back. Both PRC overload pairs share
 * the WritePRC and ReadPRC templates, while the native pair branches on the stream version and
 * joins the PRC behaviour coding from 6300. The version thresholds must be tested alike on both
 * sides, because the record itself does not say which layout it has. Readers collect values in
 * locals and assign them at the end, so a failed read leaves the record's three fields as they
 * were.
 */
#include "serialization/graphics/QmGraphicsRecordStream.h"

#include "core/QmGraphics.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/graphics/QmPRCGraphicsRecord.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/graphics/QmStyleIndex.h"

namespace {

constexpr const char16_t* kSource = u"serialization/serialgraphics";
// Keeps bits 0 to 13. Bits 14 and 15 travel in the legacy byte only.
constexpr uint16_t kPRCBehaviourMask = 0x3FFF;
// Stream versions at which the records changed.
constexpr uint32_t kLayerPlusOneVersion = 4029;
// Below this version a boolean ahead of the behaviour byte announces a transparency; from it up to
// 5285, bit 5 of that byte does.
constexpr uint32_t kBehaviourTransparencyVersion = 4037;
constexpr uint32_t kStyleTransparencyVersion = 5286;
constexpr uint32_t kPRCVersion = 6300;
constexpr uint32_t kTwoByteBehaviourVersion = 7031;
// Bit 5 of the legacy behaviour byte: a transparency follows.
constexpr uint8_t kLegacyTransparencyFollows = 0x20;

// Bit k of the one-byte PRC behaviour is behaviour bit kPRCByteBits[k].
constexpr uint8_t kPRCByteBits[7] = {0, 1, 3, 5, 7, 9, 11};
// Bit k of the legacy native byte is behaviour bit kLegacyByteBits[k];
// bit 5 (-1) is the transparency mark.
constexpr int8_t kLegacyByteBits[8] = {0, 3, 14, 5, 7, -1, 15, 11};

// Bits outside the table are lost. Example: 0x0A03 has bits 0, 1, 9 and 11, which become bits 0,
// 1, 5 and 6, giving 0x63.
uint8_t ToPRCByte(uint16_t behaviour) {
  uint8_t value = 0;
  for (int k = 0; k < 7; ++k)
    if ((behaviour >> kPRCByteBits[k]) & 1u) value |= static_cast<uint8_t>(1u << k);
  return value;
}

// The test for a negative entry must come before the shift, as shifting by -1 is undefined. Bit 5
// therefore stays clear. Example: 0x4008 (bits 3 and 14) gives 0x06.
uint8_t ToLegacyByte(uint16_t behaviour) {
  uint8_t value = 0;
  for (int k = 0; k < 8; ++k)
    if (kLegacyByteBits[k] >= 0 && ((behaviour >> kLegacyByteBits[k]) & 1u)) value |= static_cast<uint8_t>(1u << k);
  return value;
}

// Zero is tested first because subtracting 1 from it would wrap around. A stored 5 is layer 4.
uint16_t LayerFromPlusOne(uint32_t value) {
  return value == 0 ? kQmNoLayer : static_cast<uint16_t>(value - 1u);
}

// Layer 0 is written as 1, which leaves 0 free to mean no layer.
uint32_t LayerPlusOne(uint16_t layer) { return layer == kQmNoLayer ? 0u : static_cast<uint32_t>(layer) + 1u; }

// The behaviour in the PRC form of the writer's version.
void WritePRCBehaviour(QmSerialization& writer, uint16_t behaviour) {
  if (writer.GetVersion() >= kTwoByteBehaviourVersion) {
    writer.WriteCharacter(static_cast<char>(behaviour & 0xFFu));
    // The mask drops bits 14 and 15: 0xC123 is written as 0x23, then 0x01.
    writer.WriteCharacter(static_cast<char>((behaviour >> 8) & 0x3Fu));
  } else {
    // Older streams are read as one converted byte: the bits that byte
    // cannot hold are not written.
    writer.WriteCharacter(static_cast<char>(ToPRCByte(behaviour)));
  }
}

int ReadPRCBehaviour(QmDeserialization& reader, uint16_t& behaviour) {
  char low = 0;
  if (!reader.ReadCharacter(&low)) return QmStreamFailure(reader, kSource, __LINE__);
  // Both forms begin with one character, so the version decides only whether a second one is read.
  if (reader.GetVersion() < kTwoByteBehaviourVersion) {
    behaviour = QmGraphicsRecordStream::ConvertPRCBehaviourByte(static_cast<uint8_t>(low));
    return 1;
  }
  char high = 0;
  if (!reader.ReadCharacter(&high)) return QmStreamFailure(reader, kSource, __LINE__);
  // The casts to uint8_t prevent sign extension where char is signed: a low character of 0x88
  // would otherwise set the whole high byte.
  behaviour = static_cast<uint16_t>(static_cast<uint8_t>(low) | (static_cast<uint8_t>(high) << 8));
  return 1;
}

template <class Record>
uint32_t WritePRC(const Record& graphics, QmSerialization& writer) {
  writer.WriteUnsignedInteger(LayerPlusOne(graphics.m_usLayer));
  QmStyleIndex::WriteStyleIndex(writer, graphics.m_usStyle);
  WritePRCBehaviour(writer, graphics.m_usBehaviour);
  return 1;
}

template <class Record>
int ReadPRC(Record& graphics, QmDeserialization& reader) {
  uint32_t layer = 0;
  if (!reader.ReadUnsignedInteger(&layer)) return QmStreamFailure(reader, kSource, __LINE__);
  uint16_t style = kQmNoStyle;
  uint16_t behaviour = 0;
  // ReadPRCBehaviour has already reported its own failure, so only the 0 is passed up.
  if (!QmStyleIndex::ReadStyleIndex(reader, style) || !ReadPRCBehaviour(reader, behaviour)) return 0;
  graphics.m_usLayer = LayerFromPlusOne(layer);
  graphics.m_usStyle = style;
  graphics.m_usBehaviour = behaviour;
  return 1;
}

}  // namespace

// Inverse of ToPRCByte for the seven mapped bits: 0x63 gives 0x0A03. Bit 7 of the value is
// ignored.
uint16_t QmGraphicsRecordStream::ConvertPRCBehaviourByte(uint8_t value) {
  uint16_t behaviour = 0;
  for (int k = 0; k < 7; ++k)
    if ((value >> k) & 1u) behaviour |= static_cast<uint16_t>(1u << kPRCByteBits[k]);
  return behaviour;
}

// Example: 0x26 has bits 1, 2 and 5; the first two become bits 3 and 14, giving 0x4008.
uint16_t QmGraphicsRecordStream::ConvertLegacyBehaviourByte(uint8_t value) {
  uint16_t behaviour = 0;
  for (int k = 0; k < 8; ++k)
    if (kLegacyByteBits[k] >= 0 && ((value >> k) & 1u)) behaviour |= static_cast<uint16_t>(1u << kLegacyByteBits[k]);
  return behaviour;
}

// The XOR leaves the differing bits and the mask then discards 14 and 15: 0x4001 equals 0x0001,
// but 0x0003 does not.
bool QmGraphicsRecordStream::IsSameAs(const QmGraphics& a, const QmGraphics& b) {
  return a.m_usStyle == b.m_usStyle && a.m_usLayer == b.m_usLayer &&
         ((a.m_usBehaviour ^ b.m_usBehaviour) & kPRCBehaviourMask) == 0;
}

bool QmGraphicsRecordStream::IsSameAs(const QmPRCGraphicsRecord& a, const QmPRCGraphicsRecord& b) {
  return a.m_usStyle == b.m_usStyle && a.m_usLayer == b.m_usLayer &&
         ((a.m_usBehaviour ^ b.m_usBehaviour) & kPRCBehaviourMask) == 0;
}

uint32_t QmGraphicsRecordStream::WritePRCRecord(const QmGraphics& graphics, QmSerialization& writer) {
  return WritePRC(graphics, writer);
}

int QmGraphicsRecordStream::ReadPRCRecord(QmGraphics& graphics, QmDeserialization& reader) {
  return ReadPRC(graphics, reader);
}

uint32_t QmGraphicsRecordStream::WritePRCRecord(const QmPRCGraphicsRecord& graphics, QmSerialization& writer) {
  return WritePRC(graphics, writer);
}

int QmGraphicsRecordStream::ReadPRCRecord(QmPRCGraphicsRecord& graphics, QmDeserialization& reader) {
  return ReadPRC(graphics, reader);
}

uint32_t QmGraphicsRecordStream::WriteNativeRecord(const QmGraphics& graphics, QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  if (version >= kLayerPlusOneVersion)
    writer.WriteUnsignedInteger(LayerPlusOne(graphics.m_usLayer));
  else
    writer.WriteUnsignedInteger(graphics.m_usLayer);
  QmStyleIndex::WriteStyleIndex(writer, graphics.m_usStyle);
  uint8_t transparency = 255;
  const bool defined = QmStyleIndex::GetStyleTransparency(graphics.m_usStyle, transparency);
  // The boolean is true for opaque, and a transparency character follows only when it is false. A
  // value of 255 counts as opaque here, whereas the later form goes by whether the style defines a
  // transparency.
  if (version < kBehaviourTransparencyVersion) {
    const bool follows = transparency < 255;
    writer.WriteBoolean(follows ? 0 : 1);
    if (follows) writer.WriteCharacter(static_cast<char>(transparency));
  }
  if (version < kStyleTransparencyVersion) {
    // Bit 5 tells the reader to take one more character, so it is set only when that character is
    // written. Example: 0x06 with a transparency goes out as 0x26 plus the transparency.
    uint8_t legacy = static_cast<uint8_t>(ToLegacyByte(graphics.m_usBehaviour) & ~kLegacyTransparencyFollows);
    const bool follows = version >= kBehaviourTransparencyVersion && defined;
    if (follows) legacy |= kLegacyTransparencyFollows;
    writer.WriteCharacter(static_cast<char>(legacy));
    if (follows) writer.WriteCharacter(static_cast<char>(transparency));
  } else if (version < kPRCVersion) {
    writer.WriteCharacter(static_cast<char>(ToLegacyByte(graphics.m_usBehaviour) & ~kLegacyTransparencyFollows));
  } else {
    WritePRCBehaviour(writer, graphics.m_usBehaviour);
  }
  return 1;
}

// Runs the writer's and reader's conversions without a stream, so it must change together with
// them. Example: 0x400E comes back as 0x4008 below 6300, as 0x000A up to 7030 and as 0x000E from
// 7031.
uint16_t QmGraphicsRecordStream::NativeBehaviourAsRead(uint16_t behaviour, uint32_t version) {
  if (version < kPRCVersion) return ConvertLegacyBehaviourByte(ToLegacyByte(behaviour));
  if (version < kTwoByteBehaviourVersion) return ConvertPRCBehaviourByte(ToPRCByte(behaviour));
  return static_cast<uint16_t>(behaviour & kPRCBehaviourMask);
}

int QmGraphicsRecordStream::ReadNativeRecord(QmGraphics& graphics, QmDeserialization& reader) {
  const uint32_t version = reader.GetVersion();
  uint32_t layer = 0;
  if (!reader.ReadUnsignedInteger(&layer)) return QmStreamFailure(reader, kSource, __LINE__);
  uint16_t style = kQmNoStyle;
  if (!QmStyleIndex::ReadStyleIndex(reader, style)) return 0;
  // A separate flag is needed because 0 is itself a possible transparency value.
  bool hasTransparency = false;
  char transparency = 0;
  if (version < kBehaviourTransparencyVersion) {
    bool opaque = true;
    if (!reader.ReadBoolean(&opaque)) return QmStreamFailure(reader, kSource, __LINE__);
    if (!opaque) {
      if (!reader.ReadCharacter(&transparency)) return QmStreamFailure(reader, kSource, __LINE__);
      hasTransparency = true;
    }
  }
  uint16_t behaviour = 0;
  if (version < kPRCVersion) {
    char legacy = 0;
    if (!reader.ReadCharacter(&legacy)) return QmStreamFailure(reader, kSource, __LINE__);
    const auto byte = static_cast<uint8_t>(legacy);
    // Outside these versions bit 5 announces nothing, and reading a character for it would shift
    // all later fields.
    if (version >= kBehaviourTransparencyVersion && version < kStyleTransparencyVersion &&
        (byte & kLegacyTransparencyFollows) != 0) {
      if (!reader.ReadCharacter(&transparency)) return QmStreamFailure(reader, kSource, __LINE__);
      hasTransparency = true;
    }
    behaviour = ConvertLegacyBehaviourByte(byte);
  } else if (!ReadPRCBehaviour(reader, behaviour)) {
    return 0;
  }
  // A stored 5 is layer 5 below 4029 and layer 4 from there on.
  graphics.m_usLayer = version >= kLayerPlusOneVersion ? LayerFromPlusOne(layer) : static_cast<uint16_t>(layer);
  // Folding waits until every read has succeeded, and its result replaces the style index read
  // from the stream.
  graphics.m_usStyle = hasTransparency ? QmStyleIndex::FoldTransparencyIntoStyle(static_cast<uint8_t>(transparency), style)
                                       : style;
  graphics.m_usBehaviour = behaviour;
  return 1;
}
