/*
 * Converts the kind-specific content of a fill pattern to and from a PRC stream, choosing the
 * layout by the pattern's dynamic type. Both directions handle the shared part first, through
 * WriteCommon or ReadCommon, and then take one branch per kind, so a change to the fields or their
 * order in one direction has to be made in the other. Reading fills a pattern the caller has
 * already made, since the kind comes from the object and not from the stream. A static initialiser
 * hands both directions to PatternStreamServices() as function pointers.
 */
#include "serialization/graphics/QmFillPatternStream.h"

#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/graphics/QmFillPatternTypes.h"
#include "serialization/graphics/QmGraphicsBaseContent.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/graphics/QmStyleIndex.h"
#include "serialization/tessellation/QmTessDataPRCReader.h"
#include "serialization/tessellation/QmTessDataPRCWriter.h"
#include "tessellation/QmMarkupTessData.h"
#include "view/QmDottingPattern.h"
#include "view/QmHatchingPattern.h"
#include "view/QmPatternStreamServices.h"
#include "view/QmSolidPattern.h"
#include "view/QmVPicturePattern.h"

namespace id = qm::ident;

namespace {

constexpr const char16_t* kSource = u"wireserial";
constexpr uint32_t kFillPatternBaseType = 722;
using qm::fillpattern::kDottingType;
using qm::fillpattern::kHatchingType;
using qm::fillpattern::kSolidType;
using qm::fillpattern::kVPictureType;
constexpr uint32_t kNone = 0xFFFFFFFFu;
// Marks a material index in a solid's colour word. The stream carries the index without this bit,
// next to a separate material flag, and the reader puts it back.
constexpr uint32_t kMaterialBit = 0x80000000u;

int Fail(QmDeserialization& reader, int line) { return QmStreamFailure(reader, kSource, line); }

uint32_t FailWrite(int line) {
  QmKGeomTraceError(200, kSource, line, 0);
  return 0;
}

void WriteCommon(const QmPattern& pattern, uint32_t type, QmSerialization& writer) {
  QmGraphicsBaseContent::Write(pattern, type, writer);
  // Any negative index becomes 0, and position 4 becomes 5. The cast comes before the addition, so
  // the sum is unsigned and cannot overflow a signed integer.
  writer.WriteUnsignedInteger(pattern.m_iLinkedPatternIndex < 0 ? 0u
                                                                : static_cast<uint32_t>(pattern.m_iLinkedPatternIndex) + 1);
}

int ReadCommon(QmPattern& pattern, uint32_t type, QmDeserialization& reader) {
  if (!QmGraphicsBaseContent::Read(pattern, type, reader)) return 0;
  uint32_t linked = 0;
  if (!reader.ReadUnsignedInteger(&linked)) return Fail(reader, __LINE__);
  // 5 gives position 4. Values above 0x7FFFFFFF are taken as no link; otherwise 0xFFFFFFFF would
  // end up as index -2.
  pattern.m_iLinkedPatternIndex = linked == 0 || linked > 0x7FFFFFFFu ? -1 : static_cast<int32_t>(linked - 1);
  // This skips the schema content of the base type 722 whatever the concrete kind is.
  // DeserializePRC skips that of the concrete type once its own fields are read.
  return reader.SkipSchemaContent(kFillPatternBaseType) ? 1 : Fail(reader, __LINE__);
}

// Returns 0 without marking the stream itself; DeserializePRC does that for a failed line.
int ReadLine(QmHatchingPatternLine& line, QmDeserialization& reader) {
  double angle = 0.0;
  if (!reader.ReadDouble(&line.m_adStart[0]) || !reader.ReadDouble(&line.m_adStart[1]) ||
      !reader.ReadDouble(&line.m_adOffset[0]) || !reader.ReadDouble(&line.m_adOffset[1]) || !reader.ReadDouble(&angle))
    return 0;
  line.m_dAngle = static_cast<float>(angle);
  if (!QmStyleIndex::ReadStyleIndex(reader, line.m_usStyle)) return 0;
  // The stream holds no steps, so they are computed here, once the fields above are in place.
  line.ComputeSteps();
  return 1;
}

uint32_t Serialize(const QmPattern& pattern, QmSerialization& writer) {
  return QmFillPatternStream::SerializePRC(pattern, writer);
}

int Deserialize(QmPattern& pattern, QmDeserialization& reader) {
  return QmFillPatternStream::DeserializePRC(pattern, reader);
}

// The initialiser runs for its side effect, storing both function pointers while static objects
// are set up.
const bool g_bRegistered = [] {
  QmPatternStreamServices& s = PatternStreamServices();
  s.serializePRC = &Serialize;
  s.deserializePRC = &Deserialize;
  return true;
}();

}  // namespace

// The type and the picture are checked before any output, so those two failures leave the writer
// untouched. A failing picture tessellation comes after the common part and the size have been
// written.
uint32_t QmFillPatternStream::SerializePRC(const QmPattern& pattern, QmSerialization& writer) {
  const uint32_t type = qm::fillpattern::PRCType(pattern);
  if (type == 0) return FailWrite(__LINE__);
  const auto* picture = dynamic_cast<const QmVPicturePattern*>(&pattern);
  // A picture pattern is its picture: without one there is nothing to
  // write (checked before any bit is written).
  if (picture != nullptr && !picture->m_pPicture) return FailWrite(__LINE__);
  WriteCommon(pattern, type, writer);
  if (const auto* dotting = dynamic_cast<const QmDottingPattern*>(&pattern)) {
    writer.WriteDouble(dotting->m_dPitch);
    writer.WriteBit(dotting->m_ucFlag != 0);
    writer.WriteInteger(static_cast<int32_t>(dotting->m_uiColorIndex));
  } else if (const auto* hatching = dynamic_cast<const QmHatchingPattern*>(&pattern)) {
    uint32_t lines = 0;
    // The count precedes the lines, so null slots are left out of it just as the loop below leaves
    // them out. Three slots with a null in the middle give a count of 2, and the lines read back
    // at positions 0 and 1.
    for (uint32_t k = 0; k < hatching->GetLineCount(); ++k) lines += hatching->GetLine(k) != nullptr ? 1 : 0;
    writer.WriteUnsignedInteger(lines);
    for (uint32_t k = 0; k < hatching->GetLineCount(); ++k) {
      const QmHatchingPatternLine* line = hatching->GetLine(k);
      if (line == nullptr) continue;
      for (double v : {line->m_adStart[0], line->m_adStart[1], line->m_adOffset[0], line->m_adOffset[1]})
        writer.WriteDouble(v);
      // Narrowed to float as in ReadLine, so the angle written is the one that reads back.
      writer.WriteDouble(static_cast<float>(line->m_dAngle));
      QmStyleIndex::WriteStyleIndex(writer, line->m_usStyle);
    }
  } else if (const auto* solid = dynamic_cast<const QmSolidPattern*>(&pattern)) {
    writer.WriteBit(solid->IsMaterial());
    const uint32_t word = solid->m_uiColorWord;
    // Colour index 7 is written as 8, and so is material word 0x80000007, with the bit above
    // telling them apart. kNone is tested first because it has the material bit set too and would
    // otherwise pass for a material index.
    writer.WriteUnsignedInteger(word == kNone ? 0u : solid->IsMaterial() ? (word & ~kMaterialBit) + 1 : word + 1);
  } else {
    // Here picture is not null: a non-zero type code means one of four kinds, and the branches
    // above took the other three.
    writer.WriteDouble(picture->m_dWidth);
    writer.WriteDouble(picture->m_dHeight);
    if (QmTessDataPRCWriter::SerializePRC(*picture->m_pPicture.Get(), writer) == 0) return FailWrite(__LINE__);
  }
  return 1;
}

int QmFillPatternStream::ReadBaseContent(QmPattern& pattern, QmDeserialization& reader) {
  return ReadCommon(pattern, kFillPatternBaseType, reader);
}

int QmFillPatternStream::DeserializePRC(QmPattern& pattern, QmDeserialization& reader) {
  const uint32_t type = qm::fillpattern::PRCType(pattern);
  if (type == 0) return Fail(reader, __LINE__);
  if (!ReadCommon(pattern, type, reader)) return 0;
  if (auto* dotting = dynamic_cast<QmDottingPattern*>(&pattern)) {
    bool flag = false;
    int32_t colour = -1;
    if (!reader.ReadDouble(&dotting->m_dPitch) || !reader.ReadBit(&flag) || !reader.ReadInteger(&colour))
      return Fail(reader, __LINE__);
    dotting->m_ucFlag = flag ? 1 : 0;
    dotting->m_uiColorIndex = static_cast<uint32_t>(colour);
  } else if (auto* hatching = dynamic_cast<QmHatchingPattern*>(&pattern)) {
    uint32_t n = 0;
    if (!reader.ReadUnsignedInteger(&n)) return Fail(reader, __LINE__);
    // One line at a time: a count past the stream ends at its end.
    for (uint32_t k = 0; k < n; ++k) {
      auto* line = new QmHatchingPatternLine();
      // Appended before it is read, so a line that fails halfway stays in the pattern's list.
      hatching->m_apLines.Append(line);
      if (!ReadLine(*line, reader)) return Fail(reader, __LINE__);
    }
  } else if (auto* solid = dynamic_cast<QmSolidPattern*>(&pattern)) {
    bool material = false;
    uint32_t value = 0;
    if (!reader.ReadBit(&material) || !reader.ReadUnsignedInteger(&value)) return Fail(reader, __LINE__);
    // A material index that reaches into the top bit would collide with the material mark, so it
    // is read as none. In range, 8 with the flag set gives 0x80000007.
    if (value == 0 || (material && value - 1 >= kMaterialBit))
      solid->m_uiColorWord = kNone;
    else
      solid->m_uiColorWord = material ? (value - 1) | kMaterialBit : value - 1;
  } else {
    auto& picture = static_cast<QmVPicturePattern&>(pattern);
    if (!reader.ReadDouble(&picture.m_dWidth) || !reader.ReadDouble(&picture.m_dHeight)) return Fail(reader, __LINE__);
    QmCstPtr<QmBaseTessData> read;
    if (!QmTessDataPRCReader::ReadTessellation(reader, read)) return Fail(reader, __LINE__);
    // The tessellation reader can return another kind, so this check has to come before the
    // static_cast below.
    if (!read || !read->IsKindOf(id::TypeOf<id::QmMarkupTessData>())) return Fail(reader, __LINE__);
    picture.m_pPicture = static_cast<QmMarkupTessData*>(read.Get());
    // The writer stores no kind, so a picture gets this one whatever it had before.
    picture.m_iKind = QmVPicturePattern::kOwnPicture;
  }
  return reader.SkipSchemaContent(type) ? 1 : Fail(reader, __LINE__);
}
