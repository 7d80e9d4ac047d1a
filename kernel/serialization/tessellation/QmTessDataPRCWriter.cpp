/*
 * Writes tessellations to a PRC stream, choosing the layout by the object's runtime type and
 * putting the type code first. PrepareSerializationPRC runs beforehand and registers styles,
 * patterns, colours and fonts in the file's tables; the markup writer then replaces session
 * pattern, colour and font references by places in those tables. Markup code streams pass through
 * one shared walk that yields tagged words, and the pre-pass, the counting and the writing all
 * rely on it, so they agree on which words exist. The order of the write calls is the stream's
 * layout, so a change here needs the same change in the reader.
 */
#include "serialization/tessellation/QmTessDataPRCWriter.h"

#include "qmkgeom/QmKGeomVersion.h"
#include "serialization/markup/QmLeaderTextTables.h"

#include <vector>

#include "graphic/QmRgbColors.h"
#include "core/QmSessionGraphicsTables.h"
#include "serialization/tessellation/QmCompactVertexColors.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/tessellation/QmTessStyleIndex.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmFacePrimitiveWalk.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/QmMarkupTessCodes.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmSharedFloatArray.h"

namespace id = qm::ident;

namespace {

constexpr uint32_t kType3D = 172;
constexpr uint32_t kTypeFace = 174;
constexpr uint32_t kTypeWire = 175;
constexpr uint32_t kTypeMarkup = 176;
// From this file version on, a 3D tessellation carries one more bit, taken from flag 4, directly
// after the bit for flag 1.
constexpr uint32_t kLoopsVersion = 7039;
// From this file version on, the recalculation bit is written and the crease angle sits right
// behind it, present only when the bit is set. Below it the angle is always written, as the last
// value of the tessellation.
constexpr uint32_t kRecalculateVersion = 7047;

// The count goes first, so an empty array is a single 0 and values may then be null. Widening a
// float to double loses nothing.
void WriteFloats(QmSerialization& writer, const float* values, uint32_t count) {
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < count; ++i) writer.WriteDouble(static_cast<double>(values[i]));
}

void WriteUnsigneds(QmSerialization& writer, const uint32_t* values, uint32_t count) {
  writer.WriteUnsignedInteger(count);
  for (uint32_t i = 0; i < count; ++i) writer.WriteUnsignedInteger(values[i]);
}

// Lets callers treat a missing holder and an empty one alike: both give a count of 0 and a null
// pointer. The pointer still belongs to the holder.
const float* HolderData(const QmSharedFloatArray* holder, uint32_t& count) {
  count = holder != nullptr ? holder->m_aValues.GetCount() : 0;
  return count != 0 ? holder->m_aValues.GetData() : nullptr;
}

// ---- markup code words ---------------------------------------------------------------------

// One word of a markup tessellation's stream as it is written.
struct MarkupWord {
  // The form selects how SerializeMarkup converts m_uiValue: kPlain goes out unchanged, while the
  // others hold a session reference or a font key that must be translated first.
  enum Form : uint8_t { kPlain, kPattern, kColour, kStyle, kFont };
  uint32_t m_uiValue = 0;
  Form m_eForm = kPlain;
  uint32_t m_uiSecond = 0;  // a font's packed second word
};

// These are compared with a code already masked by kTypeMask, so they must hold type bits only,
// without the count or the flag bits.
constexpr uint32_t kKindPattern = 0x1200000u;
constexpr uint32_t kKindColour = 0x1600000u;
constexpr uint32_t kKindStipple = 0x1800000u;
constexpr uint32_t kKindFont = 0x1A00000u;

// Blocks of these kinds, when they carry the extra data flag, are taken as two words long whatever
// their count field says.
bool IsModeBlock(uint32_t kind) { return kind == 0xC00000u || kind == 0xE00000u || kind == 0x1000000u; }

// The words of the stream in order. Colour blocks lose their packed RGB
// (the reader restores it from the colour table); font blocks name their
// key by its place in the file's font table. An entity that runs past the
// array ends the walk.
std::vector<MarkupWord> CollectMarkupWords(const QmMarkupTessData& tessellation) {
  std::vector<MarkupWord> words;
  const uint32_t n = tessellation.GetCodeCount();
  const uint32_t* codes = tessellation.GetCodes();
  words.reserve(n);
  uint32_t p = 0;
  auto plain = [&words](uint32_t value) { words.push_back({value, MarkupWord::kPlain}); };
  // A block starts with two words, the code and the one after it, so a lone last word cannot start
  // a block and is left out.
  while (p + 1 < n) {
    const uint32_t code = codes[p];
    const uint32_t count = code & QmMarkupTessCode::kIntegerCountMask;
    const uint32_t kind = code & QmMarkupTessCode::kTypeMask;
    const bool extra = (code & QmMarkupTessCode::kExtraData) != 0;
    const bool matrix = (code & QmMarkupTessCode::kMatrix) != 0;
    // Computed in 64 bits, so that a large count near the end of the array cannot wrap round and
    // pass the check against n.
    const uint64_t end = uint64_t{p} + count + 2;
    // This test has to precede the check of end: the count of such a block is not a length here,
    // and using it could end the walk early or skip the blocks that follow.
    if ((matrix && !extra) || (extra && IsModeBlock(kind))) {
      plain(code);
      plain(codes[p + 1]);
      p += 2;
      continue;
    }
    if (end > n) break;
    // Only the first data word is a pattern reference. The block keeps its length, so its code is
    // copied unchanged.
    if (extra && kind == kKindPattern && count >= 1) {
      plain(code);
      plain(codes[p + 1]);
      words.push_back({codes[p + 2], MarkupWord::kPattern});
      for (uint32_t i = 3; i < count + 2; ++i) plain(codes[p + i]);
    } else if (extra && kind == kKindColour && count >= 2) {
      // One data word is dropped, so the count in the low bits of the code goes down by one; count
      // >= 2 keeps that from borrowing from the type bits. With count 2 the four words code,
      // second word, RGB and index become three: code with count 1, second word, index.
      plain(code - 1);
      plain(codes[p + 1]);
      words.push_back({codes[p + 3], MarkupWord::kColour});
      for (uint32_t i = 4; i < count + 2; ++i) plain(codes[p + i]);
    } else if (extra && kind == kKindStipple) {
      plain(code);
      plain(codes[p + 1]);
      // A block with count 0 has no style word, and reading codes[p + 2] would then touch the next
      // block or run past the array.
      if (count != 0) words.push_back({codes[p + 2], MarkupWord::kStyle});
      for (uint32_t i = 3; i < count + 2; ++i) plain(codes[p + i]);
    } else if (extra && kind == kKindFont && count >= 2) {
      // Two packed key words merge into one written word, so the count again drops by one. Both
      // halves stay in the MarkupWord, because the key can only be rebuilt from the pair.
      plain(code - 1);
      plain(codes[p + 1]);
      words.push_back({codes[p + 2], MarkupWord::kFont, codes[p + 3]});
      for (uint32_t i = 4; i < count + 2; ++i) plain(codes[p + i]);
    } else {
      for (uint32_t i = 0; i < count + 2; ++i) plain(codes[p + i]);
    }
    p = static_cast<uint32_t>(end);
  }
  return words;
}

bool SessionColour(uint32_t index, float rgb[3]) {
  const QmRgbColors* colours = SessionGraphicsTables().colours;
  return colours != nullptr && colours->GetColor(index, rgb);
}

// Looks the colour up by its components, since a session index has no meaning in the file. No file
// data, no session colour table or an unknown index all give kQmNoColour, so the word is still
// written and the count stays right.
uint32_t FileColourIndex(QmSerialization& writer, uint32_t sessionIndex) {
  if (sessionIndex == kQmNoColour) return kQmNoColour;
  QmSerializationHelper* data = writer.GetFileWriteData();
  float rgb[3];
  if (data == nullptr || !SessionColour(sessionIndex, rgb)) return kQmNoColour;
  return data->GetGraphicsTables().m_oColours.AddColorComponents(rgb);
}

// The key's place in the file's font table; a key the pre-pass did not
// register is registered now (a reader then finds no key at its place and
// keeps the default one).
uint32_t FileFontIndex(QmSerialization& writer, const QmFontKey& key) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  if (data == nullptr) return 0;
  QmLeaderTextTables& tables = data->GetLeaderTextTables();
  // The lookup comes before registering, so a key that already has a place is not registered
  // again.
  int32_t index = tables.GetFontIndex(key, false);
  if (index < 0) {
    tables.RegisterFont(key, false);
    index = tables.GetFontIndex(key, false);
  }
  return index < 0 ? 0u : static_cast<uint32_t>(index);
}

// The pattern's place in the file's fill-pattern table; -1 for none or a
// pattern the pre-pass did not register.
int32_t FilePatternIndex(QmSerialization& writer, uint32_t sessionIndex) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  // Indexes above 0x7FFFFFFF would turn negative in the cast to int32_t below, so they count as no
  // pattern.
  if (data == nullptr || sessionIndex > 0x7FFFFFFFu) return -1;
  return data->GetGraphicsTables().GetWrittenPatternIndex(static_cast<int32_t>(sessionIndex));
}

}  // namespace

// Gives 0 for any other class, and SerializePRC then returns 0 with nothing written. The casts in
// SerializePRC and PrepareSerializationPRC depend on these type tests.
uint32_t QmTessDataPRCWriter::GetPRCType(const QmBaseTessData& tessellation) {
  if (tessellation.IsKindOf(id::TypeOf<id::Qm3DTessData>())) return kType3D;
  if (tessellation.IsKindOf(id::TypeOf<id::Qm3DWireTessData>())) return kTypeWire;
  if (tessellation.IsKindOf(id::TypeOf<id::QmMarkupTessData>())) return kTypeMarkup;
  return 0;
}

uint32_t QmTessDataPRCWriter::SerializePRC(QmBaseTessData& tessellation, QmSerialization& writer) {
  switch (GetPRCType(tessellation)) {
    case kType3D:
      return Serialize3D(static_cast<Qm3DTessData&>(tessellation), writer);
    case kTypeWire:
      return SerializeWire(static_cast<Qm3DWireTessData&>(tessellation), writer);
    case kTypeMarkup:
      return SerializeMarkup(static_cast<QmMarkupTessData&>(tessellation), writer);
    default:
      return 0;
  }
}

void QmTessDataPRCWriter::WriteBaseContent(QmBaseTessData& tessellation, QmSerialization& writer) {
  writer.WriteBit((tessellation.m_usFlags & 2) != 0);
  uint32_t count = 0;
  const float* values = HolderData(tessellation.m_pCoordinates, count);
  WriteFloats(writer, values, count);
}

// Builds the index array without its normal entries, for files whose normals are to be
// recalculated. It marks the entries that the faces' primitives use as normals, then copies the
// rest in their order. With six entries and normals at 0, 2 and 4, out receives entries 1, 3 and 5
// and count is 3. Entries that no primitive reaches are kept. The caller must release out with
// delete[].
void QmTessDataPRCWriter::CollectWrittenTriangulatedIndexes(const Qm3DTessData& tessellation, uint32_t*& out,
                                                            uint32_t& count) {
  const uint32_t total = tessellation.m_aTriangulatedIndexes.GetCount();
  std::vector<uint8_t> normal(total, 0);
  for (uint32_t f = 0; f < tessellation.m_uiFaceRecordCount; ++f) {
    const QmFaceTessData& face = tessellation.m_pFaceRecords[f];
    qmtess::ForEachPrimitive(face, [&](const qmtess::FacePrimitive& p) {
      // Primitive entries are relative to the face's start in the shared array; the 64-bit sum
      // cannot wrap before it is compared with total.
      const uint64_t first = uint64_t{face.m_uiStartTriangulated} + p.firstEntry;
      // A primitive with a single normal stores one normal entry for all its vertices, so only
      // that one is marked.
      const uint32_t normals = p.oneNormal ? 1 : p.vertexCount;
      for (uint32_t v = 0; v < normals; ++v) {
        const uint64_t at = first + p.NormalEntry(v);
        if (at >= total) return false;
        normal[static_cast<std::size_t>(at)] = 1;
      }
      return true;
    });
  }
  // Sized for the case that nothing is removed, and at least one element long, so out is never
  // null, even for an empty array.
  out = new uint32_t[total == 0 ? 1 : total];
  count = 0;
  for (uint32_t i = 0; i < total; ++i)
    if (normal[i] == 0) out[count++] = tessellation.m_aTriangulatedIndexes.GetData()[i];
}

uint32_t QmTessDataPRCWriter::Serialize3D(Qm3DTessData& tessellation, QmSerialization& writer) {
  const uint32_t version = writer.GetVersion();
  writer.WriteUnsignedInteger(kType3D);
  WriteBaseContent(tessellation, writer);
  writer.WriteBit((tessellation.m_usFlags & 1) != 0);
  if (version >= kLoopsVersion) writer.WriteBit((tessellation.m_usFlags & 4) != 0);
  // Below the version of the flag normals are always written.
  const bool recalculate = version >= kRecalculateVersion && tessellation.m_ucMustRecalculateNormals != 0;
  if (version >= kRecalculateVersion) {
    writer.WriteBit(recalculate);
    if (recalculate) {
      writer.WriteCharacter(static_cast<char>(tessellation.m_ucNormalsRecalculationFlags));
      writer.WriteDouble(static_cast<double>(tessellation.m_fCreaseAngle));
    }
  }
  uint32_t normalCount = 0;
  const float* normals = HolderData(tessellation.m_pNormals, normalCount);
  // The count of 0 is still written, so the normals keep their place in the stream even though
  // none follow.
  if (recalculate) normalCount = 0;
  WriteFloats(writer, normals, normalCount);
  WriteUnsigneds(writer, tessellation.m_aWireIndexes.GetData(), tessellation.m_aWireIndexes.GetCount());
  if (recalculate) {
    uint32_t* entries = nullptr;
    uint32_t count = 0;
    CollectWrittenTriangulatedIndexes(tessellation, entries, count);
    WriteUnsigneds(writer, entries, count);
    delete[] entries;
  } else {
    WriteUnsigneds(writer, tessellation.m_aTriangulatedIndexes.GetData(),
                   tessellation.m_aTriangulatedIndexes.GetCount());
  }
  writer.WriteUnsignedInteger(tessellation.m_uiFaceRecordCount);
  for (uint32_t f = 0; f < tessellation.m_uiFaceRecordCount; ++f) SerializeFace(tessellation.m_pFaceRecords[f], writer);
  uint32_t textureCount = 0;
  const float* textures = HolderData(tessellation.m_pTextureCoordinates, textureCount);
  WriteFloats(writer, textures, textureCount);
  if (version < kRecalculateVersion) writer.WriteDouble(static_cast<double>(tessellation.m_fCreaseAngle));
  return 1;
}

void QmTessDataPRCWriter::SerializeFace(const QmFaceTessData& face, QmSerialization& writer) {
  // The face writes its own type code, whereas the reader's ReadFace expects its caller to have
  // consumed it.
  writer.WriteUnsignedInteger(kTypeFace, "PRC_TYPE_TESS_Face");
  const uint32_t styles = face.m_aStyles.GetCount();
  writer.WriteUnsignedInteger(styles);
  for (uint32_t i = 0; i < styles; ++i) QmTessStyleIndex::Write(writer, face.m_aStyles.GetData()[i]);
  writer.WriteUnsignedInteger(face.m_uiStartWire);
  WriteUnsigneds(writer, face.m_aSizesWire.GetData(), face.m_aSizesWire.GetCount());
  writer.WriteUnsignedInteger(face.m_usUsedEntitiesFlag);
  writer.WriteUnsignedInteger(face.m_uiStartTriangulated);
  WriteUnsigneds(writer, face.m_aSizesTriangulated.GetData(), face.m_aSizesTriangulated.GetCount());
  writer.WriteUnsignedInteger(face.m_usNumberOfTextureCoordinateIndexes);
  // The first byte of the array holds flags, so colours exist only from two bytes on. Bit 0 of
  // that byte selects four components per colour instead of three.
  const bool colours = face.m_aucRGBAVertices.GetCount() >= 2;
  writer.WriteBit(colours);
  if (colours) {
    const bool four = (face.m_aucRGBAVertices.GetData()[0] & 1) != 0;
    writer.WriteBit(four);
    writer.WriteBit(false);
    QmCompactVertexColors::Write(writer, four ? 4 : 3, face.m_aucRGBAVertices);
  }
  // Present only when the face has styles, so a reader must use the style count from the start of
  // the record to know whether this value follows.
  if (styles > 0) writer.WriteUnsignedInteger(face.m_usBehaviour);
}

uint32_t QmTessDataPRCWriter::SerializeWire(Qm3DWireTessData& tessellation, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kTypeWire, "PRC_TYPE_TESS_3D_Wire");
  WriteBaseContent(tessellation, writer);
  WriteUnsigneds(writer, tessellation.m_aWireIndexes.GetData(), tessellation.m_aWireIndexes.GetCount());
  const bool colours = tessellation.m_aColors.GetCount() >= 2;
  writer.WriteBit(colours);
  if (colours) {
    const uint8_t flags = tessellation.m_aColors.GetData()[0];
    writer.WriteBit((flags & 1) != 0);
    writer.WriteBit((flags & 2) != 0);
    writer.WriteBit(false);
    QmCompactVertexColors::Write(writer, (flags & 1) != 0 ? 4 : 3, tessellation.m_aColors);
  }
  return 1;
}

uint32_t QmTessDataPRCWriter::SerializeMarkup(QmMarkupTessData& tessellation, QmSerialization& writer) {
  writer.WriteUnsignedInteger(kTypeMarkup);
  WriteBaseContent(tessellation, writer);
  const std::vector<MarkupWord> words = CollectMarkupWords(tessellation);
  // The number of collected words, not GetCodeCount: each colour or font block is one word shorter
  // in the file, and an incomplete tail is dropped.
  writer.WriteUnsignedInteger(static_cast<uint32_t>(words.size()));
  for (const MarkupWord& w : words) {
    switch (w.m_eForm) {
      case MarkupWord::kPlain:
        writer.WriteUnsignedInteger(w.m_uiValue);
        break;
      case MarkupWord::kPattern:
        // Written as a signed integer because -1 stands for no pattern.
        writer.WriteInteger(FilePatternIndex(writer, w.m_uiValue));
        break;
      case MarkupWord::kColour:
        writer.WriteUnsignedInteger(FileColourIndex(writer, w.m_uiValue));
        break;
      case MarkupWord::kStyle:
        QmTessStyleIndex::Write(writer, static_cast<uint16_t>(w.m_uiValue));
        break;
      case MarkupWord::kFont:
        // The written value is the table place plus one, so place 0 is written as 1.
        writer.WriteUnsignedInteger(FileFontIndex(writer, QmFontKey::FromPackedWords(w.m_uiValue, w.m_uiSecond)) + 1);
        break;
    }
  }
  const uint32_t texts = tessellation.m_aTexts.GetCount();
  writer.WriteUnsignedInteger(texts);
  for (uint32_t i = 0; i < texts; ++i) writer.WriteQmString(tessellation.m_aTexts[i]);
  writer.WriteQmString(tessellation.m_sLabel);
  writer.WriteCharacter(static_cast<char>(tessellation.m_ucBehaviour));
  return 1;
}

// Runs the same walk as SerializeMarkup, so the result equals the word count written there.
uint32_t QmTessDataPRCWriter::CountWrittenMarkupCodes(const QmMarkupTessData& tessellation) {
  return static_cast<uint32_t>(CollectMarkupWords(tessellation).size());
}

// Applies the same limits as the index lookups used while writing: patterns above 0x7FFFFFFF and
// colours that are absent or unknown to the session are not registered.
void QmTessDataPRCWriter::RegisterMarkupGraphics(const QmMarkupTessData& tessellation, QmFileGraphicsTables& tables) {
  for (const MarkupWord& w : CollectMarkupWords(tessellation)) {
    if (w.m_eForm == MarkupWord::kStyle) tables.RegisterStyle(static_cast<uint16_t>(w.m_uiValue));
    if (w.m_eForm == MarkupWord::kPattern && w.m_uiValue <= 0x7FFFFFFFu)
      tables.RegisterPattern(static_cast<int32_t>(w.m_uiValue));
    float rgb[3];
    if (w.m_eForm == MarkupWord::kColour && w.m_uiValue != kQmNoColour && SessionColour(w.m_uiValue, rgb))
      tables.m_oColours.AddColorComponents(rgb);
  }
}

// Must run before SerializePRC for the same file, because a pattern that is not registered by then
// is written as -1. Wire tessellations register nothing, as their colours are written inline. The
// result is 0 in every case and tells nothing about success.
uint32_t QmTessDataPRCWriter::PrepareSerializationPRC(QmBaseTessData& tessellation, QmSerializationHelper& writeData) {
  QmFileGraphicsTables& tables = writeData.GetGraphicsTables();
  switch (GetPRCType(tessellation)) {
    case kType3D: {
      const Qm3DTessData& t = static_cast<const Qm3DTessData&>(tessellation);
      for (uint32_t f = 0; f < t.m_uiFaceRecordCount; ++f) {
        const QmFaceTessData& face = t.m_pFaceRecords[f];
        for (uint32_t s = 0; s < face.m_aStyles.GetCount(); ++s) tables.RegisterStyle(face.m_aStyles.GetData()[s]);
      }
      return 0;
    }
    case kTypeMarkup: {
      const QmMarkupTessData& t = static_cast<const QmMarkupTessData&>(tessellation);
      RegisterMarkupGraphics(t, tables);
      // Fonts need a second walk here, since they live in the leader text tables, while
      // RegisterMarkupGraphics receives only the graphics tables.
      for (const MarkupWord& w : CollectMarkupWords(t)) {
        if (w.m_eForm == MarkupWord::kFont)
          writeData.GetLeaderTextTables().RegisterFont(QmFontKey::FromPackedWords(w.m_uiValue, w.m_uiSecond),
                                                      writeData.GetVersion() < kQmKGeomDataStreamVersion);
      }
      return 0;
    }
    default:
      return 0;
  }
}
