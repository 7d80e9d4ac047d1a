/*
 * Writes and reads the content of five markup kinds: fastener, line welding, spot welding, locator
 * and measurement point. The public methods find the kind by dynamic casts and pass on to a writer
 * and reader pair whose field orders mirror each other. Shared helpers carry texts with font, text
 * lists, strings and points, and the text properties go through QmMarkupPartStreams. Line weldings
 * and locators have fields that exist only from certain versions; their writers refuse a markup
 * whose values would be lost. Prepare belongs before the writing, as it announces the text
 * properties and line styles.
 */
#include "serialization/markup/QmWeldingMarkupStream.h"

#include <vector>

#include "base/QmStringWithFont.h"
#include "markup/QmMarkupFastener.h"
#include "markup/QmMarkupLineWelding.h"
#include "markup/QmMarkupLocator.h"
#include "markup/QmMarkupMeasurementPoint.h"
#include "markup/QmMarkupSpotWelding.h"
#include "serialization/graphics/QmStyleIndex.h"
#include "serialization/markup/QmDimensionPartStreams.h"
#include "serialization/markup/QmMarkupPartStreams.h"
#include "serialization/markup/QmMarkupRecordSupport.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace {

using namespace qmmarkup;

using S = QmWeldingMarkupStream;
using Parts = QmDimensionPartStreams;

constexpr uint32_t kOldWordBits = 0x700;  // bits 8, 9 and 10


// The font version goes along with the text, so this and ReadText have to pass the same constant
// to agree on the layout.
void WriteText(const QmStringWithFont& t, QmSerialization& w) {
  qmmarkup::WriteFontText(t, S::kTextFontVersion, w);
}
int ReadText(QmStringWithFont& t, QmDeserialization& r) { return qmmarkup::ReadFontText(t, S::kTextFontVersion, r); }

void WriteTexts(const std::vector<QmStringWithFont>& list, QmSerialization& writer) {
  // The list carries its own length, unlike the fixed arrays of texts in the markups, which are
  // written without one.
  writer.WriteUnsignedInteger(static_cast<uint32_t>(list.size()));
  for (const QmStringWithFont& t : list) WriteText(t, writer);
}
int ReadTexts(std::vector<QmStringWithFont>& list, QmDeserialization& reader) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return Fail(reader, __LINE__);
  // The old content goes only once the count is read, so a failure on the count leaves the list as
  // it was. A failure on a later text leaves the texts read up to then.
  list.clear();
  for (uint32_t i = 0; i < count; ++i) {
    QmStringWithFont t;
    // ReadFontText's failure is passed on as 0 without another Fail; callers of ReadTexts do the
    // same.
    if (!ReadText(t, reader)) return 0;
    list.push_back(t);
  }
  return 1;
}

// No count is written, so writer and reader of a markup must name the same number: 3 points for
// fasteners and spot weldings, 4 for locators and measurement points. Three points take nine
// doubles.
void WritePoints(const QmgVector3d* points, int count, QmSerialization& writer) {
  for (int i = 0; i < count; ++i) {
    writer.WriteDouble(points[i].m_dX);
    writer.WriteDouble(points[i].m_dY);
    writer.WriteDouble(points[i].m_dZ);
  }
}
// The readers with a bool result set no stream error of their own; the caller has to call Fail
// when they return false. ReadStrings and ReadUnsigned below follow the same rule.
bool ReadPoints(QmgVector3d* points, int count, QmDeserialization& reader) {
  for (int i = 0; i < count; ++i)
    if (!reader.ReadDouble(&points[i].m_dX) || !reader.ReadDouble(&points[i].m_dY) || !reader.ReadDouble(&points[i].m_dZ))
      return false;
  return true;
}

bool ReadStrings(QmString* strings, int count, QmDeserialization& reader) {
  for (int i = 0; i < count; ++i)
    if (!reader.ReadWideString(strings[i])) return false;
  return true;
}
bool ReadUnsigned(uint32_t* values, int count, QmDeserialization& reader) {
  for (int i = 0; i < count; ++i)
    if (!reader.ReadUnsignedInteger(&values[i])) return false;
  return true;
}

// Null text and text of length zero count alike. For a text with font only the characters matter,
// so one that has a font but no characters is empty too.
bool IsEmpty(const QmString& s) { return s.GetText() == nullptr || s.GetText()[0] == 0; }

// ---- fastener -------------------------------------------------------------------------------

uint32_t WriteFastener(const QmMarkupFastener& m, QmSerialization& writer) {
  // The loops here run over the whole member arrays, whereas the reader names 3 strings and 3
  // points as numbers. Changing the size of an array means changing the number in the reader as
  // well.
  for (double d : m.m_adDoubles) writer.WriteDouble(d);
  for (const QmString& s : m.m_asStrings) writer.WriteQmString(s);
  writer.WriteInteger(m.m_iInteger);
  writer.WriteQmString(m.m_sName);
  WriteTexts(m.m_asFirstTexts, writer);
  WriteTexts(m.m_asSecondTexts, writer);
  WritePoints(m.m_aoPoints, 3, writer);
  // The text properties come last, and their result is the result of the whole write.
  return QmMarkupPartStreams::WriteSharedTextProperties(m.m_pTextProperties.Get(), writer);
}

int ReadFastener(QmMarkupFastener& m, QmDeserialization& reader) {
  for (double& d : m.m_adDoubles)
    if (!reader.ReadDouble(&d)) return Fail(reader, __LINE__);
  // The || chain reads in stream order and stops at the first failure, so its operands must not be
  // rearranged.
  if (!ReadStrings(m.m_asStrings, 3, reader) || !reader.ReadInteger(&m.m_iInteger) || !reader.ReadWideString(m.m_sName))
    return Fail(reader, __LINE__);
  // Two kinds of failure meet here: ReadTexts has dealt with its error and only needs the 0 passed
  // on, while a false from ReadPoints still needs Fail.
  if (!ReadTexts(m.m_asFirstTexts, reader) || !ReadTexts(m.m_asSecondTexts, reader)) return 0;
  if (!ReadPoints(m.m_aoPoints, 3, reader)) return Fail(reader, __LINE__);
  return QmMarkupPartStreams::ReadSharedTextProperties(reader, m.m_pTextProperties);
}

// ---- line welding ---------------------------------------------------------------------------

uint32_t WriteLineWelding(const QmMarkupLineWelding& m, QmSerialization& writer) {
  const uint32_t v = writer.GetVersion();
  // One nonempty text in either group of four, or one nonzero group count, is enough to make the
  // markup unfit for a version without these fields.
  auto hasExtra = [&m] {
    for (int i = 0; i < 4; ++i)
      if (!IsEmpty(m.m_asFirstExtraTexts[i]) || !IsEmpty(m.m_asSecondExtraTexts[i])) return true;
    return m.m_uiFirstGroupCount != 0 || m.m_uiSecondGroupCount != 0;
  };
  auto hasStyle = [&m] {
    for (const auto& s : m.m_aoStyles)
      if (s) return true;
    return false;
  };
  // The checks come before the first write, so a refusal leaves nothing half written. Below
  // kWordVersion only bits 8 to 10 have a place: a word of 0x500 passes and is written as the bits
  // 1, 0, 1, while 0x501 is refused because bit 0 would be lost.
  if ((v < S::kWordVersion && (m.m_uiWord & ~kOldWordBits) != 0) || (v < S::kExtraTextsVersion && hasExtra()) ||
      (v < S::kStylesVersion && hasStyle()))
    return FailWrite(writer, __LINE__);
  writer.WriteUnsignedInteger(m.m_uiValue);
  if (v < S::kWordVersion) {
    for (uint32_t bit = 8; bit <= 10; ++bit) writer.WriteBit((m.m_uiWord >> bit & 1u) != 0);
  } else {
    // The cast keeps all 32 bits, and the reader casts back: 0x80000000 travels as -2147483648 and
    // returns unchanged.
    writer.WriteInteger(static_cast<int32_t>(m.m_uiWord));
  }
  // These are stored values of the markup, not the lengths of what follows; the two lists further
  // down write lengths of their own.
  writer.WriteUnsignedInteger(m.m_auiCounts[0]);
  writer.WriteUnsignedInteger(m.m_auiCounts[1]);
  for (const QmStringWithFont& t : m.m_asFirstTexts) WriteText(t, writer);
  writer.WriteUnsignedInteger(m.m_auiSecondValues[0]);
  writer.WriteUnsignedInteger(m.m_auiSecondValues[1]);
  for (const QmStringWithFont& t : m.m_asSecondTexts) WriteText(t, writer);
  writer.WriteQmString(m.m_sNote);
  WriteTexts(m.m_asFirstList, writer);
  WriteTexts(m.m_asSecondList, writer);
  if (!QmMarkupPartStreams::WriteSharedTextProperties(m.m_pTextProperties.Get(), writer)) return 0;
  // Older layouts are a prefix of the newer ones, so the write simply ends here. The check at the
  // top has made sure that nothing is left behind.
  if (v < S::kExtraTextsVersion) return 1;
  writer.WriteUnsignedInteger(m.m_uiFirstGroupCount);
  writer.WriteUnsignedInteger(m.m_uiSecondGroupCount);
  // The extra texts use the text's own Serialize and not WriteText with its font version; the
  // reader has to match this with Deserialize.
  for (const QmStringWithFont& t : m.m_asFirstExtraTexts) t.Serialize(writer);
  for (const QmStringWithFont& t : m.m_asSecondExtraTexts) t.Serialize(writer);
  if (v < S::kStylesVersion) return 1;
  for (const auto& style : m.m_aoStyles) {
    // Each style slot writes its Boolean even when empty, since the reader walks over all slots
    // and tells them apart only by position.
    writer.WriteBoolean(style.has_value());
    if (style) QmStyleIndex::WriteStyleIndex(writer, *style);
  }
  return 1;
}

int ReadLineWelding(QmMarkupLineWelding& m, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  if (!reader.ReadUnsignedInteger(&m.m_uiValue)) return Fail(reader, __LINE__);
  if (v < S::kWordVersion) {
    for (uint32_t bit = 8; bit <= 10; ++bit) {
      bool set = false;
      if (!reader.ReadBit(&set)) return Fail(reader, __LINE__);
      // Bits are only added to the word, which is not cleared first: a false leaves the bit as it
      // was. The bits 1, 0, 1 on a word of 0 give 0x100 + 0x400 = 0x500.
      if (set) m.m_uiWord |= 1u << bit;
    }
  } else {
    int32_t word = 0;
    if (!reader.ReadInteger(&word)) return Fail(reader, __LINE__);
    m.m_uiWord = static_cast<uint32_t>(word);
  }
  if (!ReadUnsigned(m.m_auiCounts, 2, reader)) return Fail(reader, __LINE__);
  for (QmStringWithFont& t : m.m_asFirstTexts)
    if (!ReadText(t, reader)) return 0;
  if (!ReadUnsigned(m.m_auiSecondValues, 2, reader)) return Fail(reader, __LINE__);
  for (QmStringWithFont& t : m.m_asSecondTexts)
    if (!ReadText(t, reader)) return 0;
  if (!reader.ReadWideString(m.m_sNote)) return Fail(reader, __LINE__);
  if (!ReadTexts(m.m_asFirstList, reader) || !ReadTexts(m.m_asSecondList, reader) ||
      !QmMarkupPartStreams::ReadSharedTextProperties(reader, m.m_pTextProperties))
    return 0;
  // For an older stream the read ends successfully here, and the group counts, extra texts and
  // styles keep the values the markup already has.
  if (v < S::kExtraTextsVersion) return 1;
  if (!reader.ReadUnsignedInteger(&m.m_uiFirstGroupCount) || !reader.ReadUnsignedInteger(&m.m_uiSecondGroupCount))
    return Fail(reader, __LINE__);
  for (QmStringWithFont& t : m.m_asFirstExtraTexts)
    if (!t.Deserialize(reader)) return Fail(reader, __LINE__);
  for (QmStringWithFont& t : m.m_asSecondExtraTexts)
    if (!t.Deserialize(reader)) return Fail(reader, __LINE__);
  if (v < S::kStylesVersion) return 1;
  for (auto& style : m.m_aoStyles) {
    bool present = false;
    if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
    // The slot is cleared before the Boolean is looked at, so a style left from before does not
    // survive when the stream has none.
    style.reset();
    if (!present) continue;
    uint16_t index = 65535;
    if (!QmStyleIndex::ReadStyleIndex(reader, index)) return Fail(reader, __LINE__);
    // Any index read makes the slot filled, 65535 included, so a slot with that value is written
    // as present again. Prepare leaves this value out when it registers styles.
    style = index;
  }
  return 1;
}

// ---- spot welding, locator, measurement point -----------------------------------------------

uint32_t WriteSpotWelding(const QmMarkupSpotWelding& m, QmSerialization& writer) {
  for (uint32_t value : m.m_auiValues) writer.WriteUnsignedInteger(value);
  // Only zero or nonzero travels: a flag byte of 5 is written as a set bit and comes back as 1.
  writer.WriteBit(m.m_ucFlag != 0);
  writer.WriteDouble(m.m_dDouble);
  for (const QmString& s : m.m_asStrings) writer.WriteQmString(s);
  WriteTexts(m.m_asTexts, writer);
  WritePoints(m.m_aoPoints, 3, writer);
  return QmMarkupPartStreams::WriteSharedTextProperties(m.m_pTextProperties.Get(), writer);
}

int ReadSpotWelding(QmMarkupSpotWelding& m, QmDeserialization& reader) {
  // The flag passes through a local because ReadBit fills a bool while the member is a byte; it is
  // stored only after the whole chain has succeeded.
  bool flag = false;
  if (!ReadUnsigned(m.m_auiValues, 3, reader) || !reader.ReadBit(&flag) || !reader.ReadDouble(&m.m_dDouble) ||
      !ReadStrings(m.m_asStrings, 3, reader))
    return Fail(reader, __LINE__);
  m.m_ucFlag = flag ? 1 : 0;
  if (!ReadTexts(m.m_asTexts, reader)) return 0;
  if (!ReadPoints(m.m_aoPoints, 3, reader)) return Fail(reader, __LINE__);
  return QmMarkupPartStreams::ReadSharedTextProperties(reader, m.m_pTextProperties);
}

uint32_t WriteLocator(const QmMarkupLocator& m, QmSerialization& writer) {
  const bool tail = writer.GetVersion() >= S::kLocatorTailVersion;
  // A markup that uses one of the two tail fields is refused below kLocatorTailVersion. A second
  // integer of 3 fails, and so does a NaN double, since NaN compares unequal to 0.0; a negative
  // zero passes.
  if (!tail && (m.m_iSecondInteger != 0 || m.m_dDouble != 0.0)) return FailWrite(writer, __LINE__);
  for (uint32_t value : m.m_auiValues) writer.WriteUnsignedInteger(value);
  writer.WriteInteger(m.m_iInteger);
  // The byte goes through char and back: 200 becomes -56 where char is signed, and the cast in
  // ReadLocator restores 200.
  writer.WriteCharacter(static_cast<char>(m.m_ucCharacter));
  for (const QmStringWithFont& t : m.m_asTexts) WriteText(t, writer);
  WriteTexts(m.m_asList, writer);
  WritePoints(m.m_aoPoints, 4, writer);
  if (!QmMarkupPartStreams::WriteSharedTextProperties(m.m_pTextProperties.Get(), writer)) return 0;
  // The tail stands after the text properties, so the part before it has the same layout in all
  // versions handled here.
  if (!tail) return 1;
  writer.WriteInteger(m.m_iSecondInteger);
  writer.WriteDouble(m.m_dDouble);
  return 1;
}

int ReadLocator(QmMarkupLocator& m, QmDeserialization& reader) {
  char character = 0;
  if (!ReadUnsigned(m.m_auiValues, 5, reader) || !reader.ReadInteger(&m.m_iInteger) || !reader.ReadCharacter(&character))
    return Fail(reader, __LINE__);
  m.m_ucCharacter = static_cast<uint8_t>(character);
  for (QmStringWithFont& t : m.m_asTexts)
    if (!ReadText(t, reader)) return 0;
  if (!ReadTexts(m.m_asList, reader)) return 0;
  if (!ReadPoints(m.m_aoPoints, 4, reader)) return Fail(reader, __LINE__);
  if (!QmMarkupPartStreams::ReadSharedTextProperties(reader, m.m_pTextProperties)) return 0;
  // Without the tail in the stream, the second integer and the double stay as the markup has them.
  if (reader.GetVersion() < S::kLocatorTailVersion) return 1;
  if (!reader.ReadInteger(&m.m_iSecondInteger) || !reader.ReadDouble(&m.m_dDouble)) return Fail(reader, __LINE__);
  return 1;
}

uint32_t WriteMeasurementPoint(const QmMarkupMeasurementPoint& m, QmSerialization& writer) {
  // No field here depends on a version check in this function; only the texts do, through their
  // font version.
  writer.WriteUnsignedInteger(m.m_uiValue);
  writer.WriteQmString(m.m_sString);
  WriteTexts(m.m_asTexts, writer);
  WritePoints(m.m_aoPoints, 4, writer);
  return QmMarkupPartStreams::WriteSharedTextProperties(m.m_pTextProperties.Get(), writer);
}

int ReadMeasurementPoint(QmMarkupMeasurementPoint& m, QmDeserialization& reader) {
  if (!reader.ReadUnsignedInteger(&m.m_uiValue) || !reader.ReadWideString(m.m_sString)) return Fail(reader, __LINE__);
  if (!ReadTexts(m.m_asTexts, reader)) return 0;
  if (!ReadPoints(m.m_aoPoints, 4, reader)) return Fail(reader, __LINE__);
  return QmMarkupPartStreams::ReadSharedTextProperties(reader, m.m_pTextProperties);
}

// The returned pointer is still held by the markup, so the caller must not release it. It is null
// for a markup of another kind and also for one without text properties.
QmMarkupTextProperties* TextProperties(QmMarkup& m) {
  if (auto* f = dynamic_cast<QmMarkupFastener*>(&m)) return f->m_pTextProperties.Get();
  if (auto* l = dynamic_cast<QmMarkupLineWelding*>(&m)) return l->m_pTextProperties.Get();
  if (auto* s = dynamic_cast<QmMarkupSpotWelding*>(&m)) return s->m_pTextProperties.Get();
  if (auto* l = dynamic_cast<QmMarkupLocator*>(&m)) return l->m_pTextProperties.Get();
  if (auto* p = dynamic_cast<QmMarkupMeasurementPoint*>(&m)) return p->m_pTextProperties.Get();
  return nullptr;
}

}  // namespace

// The five kinds tested here must be the same as in TextProperties, WriteContent and ReadContent.
// A kind added only here would be accepted and then fail when its content is written or read.
bool QmWeldingMarkupStream::Handles(const QmMarkup& m) {
  return dynamic_cast<const QmMarkupFastener*>(&m) != nullptr || dynamic_cast<const QmMarkupLineWelding*>(&m) != nullptr ||
         dynamic_cast<const QmMarkupSpotWelding*>(&m) != nullptr || dynamic_cast<const QmMarkupLocator*>(&m) != nullptr ||
         dynamic_cast<const QmMarkupMeasurementPoint*>(&m) != nullptr;
}

uint32_t QmWeldingMarkupStream::WriteContent(QmMarkup& m, QmSerialization& writer) {
  if (auto* f = dynamic_cast<QmMarkupFastener*>(&m)) return WriteFastener(*f, writer);
  if (auto* l = dynamic_cast<QmMarkupLineWelding*>(&m)) return WriteLineWelding(*l, writer);
  if (auto* s = dynamic_cast<QmMarkupSpotWelding*>(&m)) return WriteSpotWelding(*s, writer);
  if (auto* l = dynamic_cast<QmMarkupLocator*>(&m)) return WriteLocator(*l, writer);
  if (auto* p = dynamic_cast<QmMarkupMeasurementPoint*>(&m)) return WriteMeasurementPoint(*p, writer);
  // A markup of another kind is a write failure and not an empty content, so callers should ask
  // Handles first.
  return FailWrite(writer, __LINE__);
}

// The markup must already exist with its final class, since that class, and nothing in the
// content, decides which layout is read.
int QmWeldingMarkupStream::ReadContent(QmMarkup& m, QmDeserialization& reader) {
  if (auto* f = dynamic_cast<QmMarkupFastener*>(&m)) return ReadFastener(*f, reader);
  if (auto* l = dynamic_cast<QmMarkupLineWelding*>(&m)) return ReadLineWelding(*l, reader);
  if (auto* s = dynamic_cast<QmMarkupSpotWelding*>(&m)) return ReadSpotWelding(*s, reader);
  if (auto* l = dynamic_cast<QmMarkupLocator*>(&m)) return ReadLocator(*l, reader);
  if (auto* p = dynamic_cast<QmMarkupMeasurementPoint*>(&m)) return ReadMeasurementPoint(*p, reader);
  return Fail(reader, __LINE__);
}

void QmWeldingMarkupStream::Prepare(QmMarkup& m, QmSerialization& writer, bool shareParts) {
  // Sharing applies only to the text properties; the styles of a line welding are registered below
  // whether or not shareParts is set.
  if (shareParts) QmMarkupPartStreams::PrepareTextProperties(TextProperties(m), writer);
  // Styles can only be registered with file write data. Empty slots and the index 65535 are left
  // out: slots holding 4, nothing and 65535 register style 4 alone.
  if (auto* l = dynamic_cast<QmMarkupLineWelding*>(&m))
    if (QmSerializationHelper* data = writer.GetFileWriteData())
      for (const auto& style : l->m_aoStyles)
        if (style && *style != 65535) data->GetGraphicsTables().RegisterStyle(*style);
}
