/*
 * Writes and reads the parts a dimension markup is built from: dimension and extension lines, line
 * symbols, values, and value and tolerance formats. Before writing, the Prepare methods enter line
 * styles and shareable parts into the tables of the file. Writing then sends a part as a table
 * index when it has an entry and as a full record when it has none; reading reverses this and
 * replaces an inline record by an equal entry. WriteFormatContent and ReadFormatContent handle the
 * table entries themselves with the same record methods. Readers take the fields in the order and
 * under the version tests of their writers, so both sides must change together.
 */
#include "serialization/markup/QmDimensionPartStreams.h"

#include <new>

#include "base/QmStringWithFont.h"
#include "markup/QmCombinateToleranceFormat.h"
#include "markup/QmDimExtentionLine.h"
#include "markup/QmDimFunnel.h"
#include "markup/QmDimLine.h"
#include "markup/QmDimLineSymbol.h"
#include "markup/QmDimValue.h"
#include "markup/QmDimValueFormat.h"
#include "markup/QmSimpleToleranceFormat.h"
#include "serialization/graphics/QmStyleIndex.h"
#include "serialization/markup/QmDimensionFormatTables.h"
#include "serialization/markup/QmMarkupRecordSupport.h"
#include "serialization/native/QmNativeGlobalTables.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/stream/QmEntityNestingScope.h"
#include "serialization/stream/QmSerialization.h"
#include "serialization/stream/QmSerializationHelper.h"
#include "serialization/stream/QmStreamFailure.h"
#include "serialization/stream/QmStreamWriteFailure.h"

namespace {

using namespace qmmarkup;

// ReadToleranceFormat picks the class to create from these two ids. The write side sends
// f.GetType() instead, so the ids must equal what the two format classes answer there.
constexpr uint32_t kSimpleToleranceTypeId = 1000638;
constexpr uint32_t kCombinateToleranceTypeId = 1000639;



// Null when the writer has no file data; WriteShared then writes its parts as inline records.
QmDimensionFormatTables* WriteTables(QmSerialization& writer) {
  QmSerializationHelper* data = writer.GetFileWriteData();
  return data != nullptr ? &data->GetDimensionFormatTables() : nullptr;
}
// Null when the reader has no file data. Inline records can still be read then, but an index
// cannot be resolved.
QmDimensionFormatTables* ReadTables(QmDeserialization& reader) {
  QmDeserializationHelper* data = reader.GetFileReadData();
  return data != nullptr ? &data->GetDimensionFormatTables() : nullptr;
}
// The tables take entries only where the stream carries them.
QmDimensionFormatTables* PrepareTables(QmSerialization& writer) {
  // Without this test a part could be written as an index into a list that a stream of this
  // version does not carry.
  if (writer.GetVersion() < QmNativeGlobalTables::kDimensionFormatVersion) return nullptr;
  return WriteTables(writer);
}

// Float members travel as doubles. Widening a float and narrowing it again gives the same value,
// so nothing is lost on a round trip. On failure out keeps its old value.
bool ReadFloat(QmDeserialization& reader, float& out) {
  double value = 0.0;
  if (!reader.ReadDouble(&value)) return false;
  out = static_cast<float>(value);
  return true;
}

// The reference shape over one list of the dimension format tables.
template <class Part, class Find, class WriteRecord>
uint32_t WriteShared(Part* part, QmSerialization& writer, Find find, WriteRecord write) {
  // A null part travels as false alone. A part with table entry 2 travels as true, 2. A part
  // without an entry travels as true, -1 and then its record. The -1 is what tells the reader that
  // a record follows, so write must run in that case and in no other.
  writer.WriteBoolean(part != nullptr);
  if (part == nullptr) return 1;
  QmDimensionFormatTables* tables = WriteTables(writer);
  const int32_t index = tables != nullptr ? find(*tables, part) : -1;
  writer.WriteInteger(index);
  return index == -1 ? write(*part, writer) : 1;
}

// make gives the part read inline (its defaults), read fills it.
template <class Part, class Get, class FindEqual, class Make>
int ReadShared(QmDeserialization& reader, QmCstPtr<Part>& member, Get get, FindEqual equal, Make make) {
  // Mirrors WriteShared. Since member is assigned at the very end of each path, a failed read
  // leaves it as it was.
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  // An absent part leaves member untouched rather than clearing it, so a caller that reuses an
  // object has to empty the member first.
  if (!present) return 1;
  int32_t index = 0;
  if (!reader.ReadInteger(&index)) return Fail(reader, __LINE__);
  QmDimensionFormatTables* tables = ReadTables(reader);
  if (index != -1) {
    QmCstPtr<Part> entry = tables != nullptr ? get(*tables, index) : QmCstPtr<Part>();
    // An index that yields no entry is an error, because no record follows an index that could be
    // read in its place.
    if (entry.Get() == nullptr) return Fail(reader, __LINE__);
    member = entry;
    return 1;
  }
  QmCstPtr<Part> part;
  if (!make(reader, part)) return 0;
  // Looks for an entry equal to the part just read, so that equal parts end up as one shared
  // object. Entry 0 is valid, hence the test for >= 0 below; with no match the inline part itself
  // is kept.
  const int32_t found = tables != nullptr ? equal(*tables, *part) : -1;
  member = found >= 0 ? get(*tables, found) : part;
  return 1;
}

// Adapts a record reader to the make argument of ReadShared. The reader is a template argument, so
// each instance is a plain function taking just the stream and the output. A part that fails
// halfway is dropped here and never reaches out.
template <class Part, int (*Read)(Part&, QmDeserialization&)>
int MakeAndRead(QmDeserialization& reader, QmCstPtr<Part>& out) {
  QmCstPtr<Part> part(QmTryNew<Part>());
  if (part.Get() == nullptr) return NoMemory(reader, __LINE__);
  if (!Read(*part, reader)) return 0;
  out = part;
  return 1;
}

// Symbols are looked up on their own, so a line written inline can still refer to its symbols by
// index.
uint32_t WriteSharedSymbol(QmDimLineSymbol* s, QmSerialization& writer) {
  return WriteShared(
      s, writer, [](QmDimensionFormatTables& t, QmDimLineSymbol* p) { return t.FindLineSymbol(p); },
      &QmDimensionPartStreams::WriteLineSymbol);
}
int ReadSharedSymbol(QmDeserialization& reader, QmCstPtr<QmDimLineSymbol>& member) {
  return ReadShared(
      reader, member, [](QmDimensionFormatTables& t, int32_t i) { return t.GetLineSymbol(i); },
      [](QmDimensionFormatTables& t, const QmDimLineSymbol& p) { return t.FindEqualLineSymbol(p); },
      &MakeAndRead<QmDimLineSymbol, &QmDimensionPartStreams::ReadLineSymbol>);
}

uint32_t WriteSharedValueFormat(QmDimValueFormat* f, QmSerialization& writer) {
  return WriteShared(
      f, writer, [](QmDimensionFormatTables& t, QmDimValueFormat* p) { return t.FindValueFormat(p); },
      &QmDimensionPartStreams::WriteValueFormat);
}
int ReadSharedValueFormat(QmDeserialization& reader, QmCstPtr<QmDimValueFormat>& member) {
  return ReadShared(
      reader, member, [](QmDimensionFormatTables& t, int32_t i) { return t.GetValueFormat(i); },
      [](QmDimensionFormatTables& t, const QmDimValueFormat& p) { return t.FindEqualValueFormat(p); },
      &MakeAndRead<QmDimValueFormat, &QmDimensionPartStreams::ReadValueFormat>);
}

uint32_t WriteSharedToleranceFormat(QmToleranceFormat* f, QmSerialization& writer) {
  return WriteShared(
      f, writer, [](QmDimensionFormatTables& t, QmToleranceFormat* p) { return t.FindToleranceFormat(p); },
      &QmDimensionPartStreams::WriteToleranceFormat);
}
// The format reader is passed directly instead of through MakeAndRead, because the class to create
// is known only once the type id has been read.
int ReadSharedToleranceFormat(QmDeserialization& reader, QmCstPtr<QmToleranceFormat>& member) {
  return ReadShared(
      reader, member, [](QmDimensionFormatTables& t, int32_t i) { return t.GetToleranceFormat(i); },
      [](QmDimensionFormatTables& t, const QmToleranceFormat& p) { return t.FindEqualToleranceFormat(p); },
      &QmDimensionPartStreams::ReadToleranceFormat);
}

}  // namespace

// ---- line symbols and lines ----------------------------------------------------------------

uint32_t QmDimensionPartStreams::WriteLineSymbol(const QmDimLineSymbol& s, QmSerialization& writer) {
  // The size and the two later values are floats written as doubles, to match ReadFloat on the
  // other side.
  writer.WriteInteger(s.m_iColor);
  writer.WriteUnsignedInteger(s.m_uiKind);
  writer.WriteDouble(s.m_fSize);
  if (writer.GetVersion() >= kSymbolValuesVersion) {
    writer.WriteDouble(s.m_fSecondValue);
    writer.WriteDouble(s.m_fAngle);
  }
  return 1;
}

int QmDimensionPartStreams::ReadLineSymbol(QmDimLineSymbol& s, QmDeserialization& reader) {
  if (!reader.ReadInteger(&s.m_iColor) || !reader.ReadUnsignedInteger(&s.m_uiKind) || !ReadFloat(reader, s.m_fSize))
    return Fail(reader, __LINE__);
  // In streams below this version the two values are absent, and the symbol keeps what its
  // constructor gave them.
  if (reader.GetVersion() >= kSymbolValuesVersion &&
      (!ReadFloat(reader, s.m_fSecondValue) || !ReadFloat(reader, s.m_fAngle)))
    return Fail(reader, __LINE__);
  return 1;
}

uint32_t QmDimensionPartStreams::WriteDimLine(const QmDimLine& l, QmSerialization& writer) {
  // The record has no field for the curve of a curvilinear line: refused
  // rather than read back straight.
  if (l.m_pCurve.Get() != nullptr) return QmStreamWriteFailure(writer, kSource, __LINE__);
  // The fixed fields come first, then two optional records, each behind a Boolean, then the three
  // symbols by reference. The stream holds no field names or lengths, so moving one line here
  // shifts everything the reader takes after it.
  QmStyleIndex::WriteStyleIndex(writer, l.m_usColor);
  writer.WriteDouble(l.m_fWidth);
  writer.WriteUnsignedInteger(l.m_usLineWord);
  writer.WriteUnsignedInteger(l.m_uiLineValue);
  writer.WriteDouble(l.m_dLineReal);
  writer.WriteUnsignedInteger(l.m_uiKind);
  writer.WriteBoolean(l.m_pFlagRecord != nullptr);
  if (const QmDimLine::FlagRecord* f = l.m_pFlagRecord.get()) {
    writer.WriteBit(f->m_bFirst);
    writer.WriteBit(f->m_bSecond);
    writer.WriteDouble(f->m_dValue);
    writer.WriteDouble(f->m_fValue);
    writer.WriteUnsignedInteger(f->m_usValue);
  }
  writer.WriteBoolean(l.m_pValueRecord != nullptr);
  if (const QmDimLine::ValueRecord* r = l.m_pValueRecord.get()) {
    writer.WriteUnsignedInteger(r->m_uiCode);
    writer.WriteDouble(r->m_dFirst);
    if (writer.GetVersion() >= kValueRecordSecondVersion) writer.WriteDouble(r->m_dSecond);
  }
  // The && stops at the first symbol that fails, so nothing more is written after an error.
  return WriteSharedSymbol(l.m_pFirstSymbol.Get(), writer) && WriteSharedSymbol(l.m_pSecondSymbol.Get(), writer) &&
                 WriteSharedSymbol(l.m_pThirdSymbol.Get(), writer)
             ? 1
             : 0;
}

// The plain fields are filled in place, while the two optional records wait in locals until the
// symbols have been read too. After a failure the line may therefore hold some new fields beside
// its old records and should be discarded, as MakeAndRead does.
int QmDimensionPartStreams::ReadDimLine(QmDimLine& l, QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  if (!QmStyleIndex::ReadStyleIndex(reader, l.m_usColor) || !ReadFloat(reader, l.m_fWidth) ||
      !ReadU16(reader, l.m_usLineWord) || !reader.ReadUnsignedInteger(&l.m_uiLineValue) ||
      !reader.ReadDouble(&l.m_dLineReal) || !reader.ReadUnsignedInteger(&l.m_uiKind))
    return Fail(reader, __LINE__);
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  std::unique_ptr<QmDimLine::FlagRecord> flags;
  if (present) {
    flags = std::make_unique<QmDimLine::FlagRecord>();
    if (!reader.ReadBit(&flags->m_bFirst) || !reader.ReadBit(&flags->m_bSecond) || !reader.ReadDouble(&flags->m_dValue) ||
        !ReadFloat(reader, flags->m_fValue) || !ReadU16(reader, flags->m_usValue))
      return Fail(reader, __LINE__);
  }
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  std::unique_ptr<QmDimLine::ValueRecord> values;
  if (present) {
    values = std::make_unique<QmDimLine::ValueRecord>();
    if (!reader.ReadUnsignedInteger(&values->m_uiCode) || !reader.ReadDouble(&values->m_dFirst))
      return Fail(reader, __LINE__);
    // The double has to be consumed wherever the writer sent it, even where the next test discards
    // its value; otherwise the symbols would be read from the wrong position.
    if (v >= kValueRecordSecondVersion && !reader.ReadDouble(&values->m_dSecond)) return Fail(reader, __LINE__);
    // Older writers left the second double undefined.
    if (v < kValueRecordKeptVersion) values->m_dSecond = 0.0;
  }
  if (!ReadSharedSymbol(reader, l.m_pFirstSymbol) || !ReadSharedSymbol(reader, l.m_pSecondSymbol) ||
      !ReadSharedSymbol(reader, l.m_pThirdSymbol))
    return 0;
  // Moving also clears a record the line held before when the stream had none, since the local is
  // then null.
  l.m_pFlagRecord = std::move(flags);
  l.m_pValueRecord = std::move(values);
  return 1;
}

uint32_t QmDimensionPartStreams::WriteExtensionLine(const QmDimExtentionLine& l, QmSerialization& writer) {
  writer.WriteDouble(l.m_dExtensionReal);
  writer.WriteDouble(l.m_fExtensionFloat);
  QmStyleIndex::WriteStyleIndex(writer, l.m_usStyle);
  // The first sub-record goes before the second here and in ReadExtensionLine. The flag is reduced
  // to one bit, so a flag byte of 5 travels simply as set.
  for (const QmDimExtentionLine::SubRecord* r : {&l.m_oFirst, &l.m_oSecond}) {
    writer.WriteBit(r->m_ucFlag != 0);
    writer.WriteDouble(r->m_dFirst);
    writer.WriteDouble(r->m_dSecond);
  }
  // The funnel has no table list of its own; it is always part of the extension line record,
  // behind a Boolean.
  const QmDimFunnel* f = l.m_pFunnel.Get();
  writer.WriteBoolean(f != nullptr);
  if (f != nullptr) {
    writer.WriteUnsignedInteger(f->m_usKind);
    writer.WriteBit(f->m_ucOption != 0);
    writer.WriteDouble(f->m_dAngle);
    writer.WriteDouble(f->m_dHeight);
    writer.WriteDouble(f->m_dWidth);
  }
  return 1;
}

int QmDimensionPartStreams::ReadExtensionLine(QmDimExtentionLine& l, QmDeserialization& reader) {
  if (!reader.ReadDouble(&l.m_dExtensionReal) || !ReadFloat(reader, l.m_fExtensionFloat) ||
      !QmStyleIndex::ReadStyleIndex(reader, l.m_usStyle))
    return Fail(reader, __LINE__);
  for (QmDimExtentionLine::SubRecord* r : {&l.m_oFirst, &l.m_oSecond})
    if (!ReadFlag(reader, r->m_ucFlag) || !reader.ReadDouble(&r->m_dFirst) || !reader.ReadDouble(&r->m_dSecond))
      return Fail(reader, __LINE__);
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  // Here an absent part does clear the member, unlike in ReadShared.
  if (!present) {
    l.m_pFunnel.Reset();
    return 1;
  }
  QmDimFunnel* f = QmTryNew<QmDimFunnel>();
  if (f == nullptr) return NoMemory(reader, __LINE__);
  // The line takes ownership before the fields are read, so the early return on failure does not
  // leak the funnel. The raw pointer stays valid because the line holds it.
  l.m_pFunnel.Adopt(f);
  if (!ReadU16(reader, f->m_usKind) || !ReadFlag(reader, f->m_ucOption) || !reader.ReadDouble(&f->m_dAngle) ||
      !reader.ReadDouble(&f->m_dHeight) || !reader.ReadDouble(&f->m_dWidth))
    return Fail(reader, __LINE__);
  return 1;
}

uint32_t QmDimensionPartStreams::WriteSharedDimLine(QmDimLine* line, QmSerialization& writer) {
  return WriteShared(
      line, writer, [](QmDimensionFormatTables& t, QmDimLine* p) { return t.FindDimLine(p); }, &WriteDimLine);
}
int QmDimensionPartStreams::ReadSharedDimLine(QmDeserialization& reader, QmCstPtr<QmDimLine>& member) {
  return ReadShared(
      reader, member, [](QmDimensionFormatTables& t, int32_t i) { return t.GetDimLine(i); },
      [](QmDimensionFormatTables& t, const QmDimLine& p) { return t.FindEqualDimLine(p); },
      &MakeAndRead<QmDimLine, &ReadDimLine>);
}
uint32_t QmDimensionPartStreams::WriteSharedExtensionLine(QmDimExtentionLine* line, QmSerialization& writer) {
  return WriteShared(
      line, writer, [](QmDimensionFormatTables& t, QmDimExtentionLine* p) { return t.FindExtensionLine(p); },
      &WriteExtensionLine);
}
int QmDimensionPartStreams::ReadSharedExtensionLine(QmDeserialization& reader, QmCstPtr<QmDimExtentionLine>& member) {
  return ReadShared(
      reader, member, [](QmDimensionFormatTables& t, int32_t i) { return t.GetExtensionLine(i); },
      [](QmDimensionFormatTables& t, const QmDimExtentionLine& p) { return t.FindEqualExtensionLine(p); },
      &MakeAndRead<QmDimExtentionLine, &ReadExtensionLine>);
}

// ---- values -----------------------------------------------------------------------------------

uint32_t QmDimensionPartStreams::WriteValue(const QmDimValue& d, QmSerialization& writer) {
  // The scope must be a named local that lives to the end of the method, since WriteValue calls
  // itself for the nested value and the depth has to count through that call. A chain that is too
  // deep ends as a refused write instead of exhausting the stack.
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  const uint32_t v = writer.GetVersion();
  const uint32_t k = writer.GetKernelVersion();
  writer.WriteInteger(d.m_iValueCode);
  writer.WriteBit(d.m_ucValueFlag != 0);
  writer.WriteDouble(d.m_dValue);
  qmmarkup::WriteFontText(d.m_sMainText, kMainTextFontVersion, writer);
  writer.WriteUnsignedInteger(d.m_usValueWord);
  writer.WriteDouble(d.m_dFirstReal);
  writer.WriteDouble(d.m_dSecondReal);
  writer.WriteQmString(d.m_sFirstString);
  writer.WriteQmString(d.m_sSecondString);
  // No count is written for these texts. The reader loops over the same member, so changing its
  // number of elements changes the format.
  for (const QmStringWithFont& t : d.m_asTexts)
    qmmarkup::WriteFontText(t, kTextFontVersion, writer);
  if (!WriteSharedValueFormat(d.m_pValueFormat.Get(), writer) ||
      !WriteSharedToleranceFormat(d.m_pToleranceFormat.Get(), writer))
    return 0;
  // An optional real or a nested value has no place in older streams: the
  // value is refused rather than written without them.
  const bool nested = d.m_pNestedValue.Get() != nullptr;
  // From here on each field is reached only when all earlier version tests have passed. In a
  // stream below this version a value with an optional real or a nested value fails, and one with
  // neither ends successfully after the tolerance format.
  if (v < kOptionalRealVersion) return d.m_oOptionalReal || nested ? FailWrite(writer, __LINE__) : 1;
  writer.WriteBoolean(d.m_oOptionalReal.has_value());
  if (d.m_oOptionalReal) writer.WriteDouble(*d.m_oOptionalReal);
  if (v < kSecondWordVersion) return nested ? FailWrite(writer, __LINE__) : 1;
  writer.WriteUnsignedInteger(d.m_usSecondWord);
  // The tests change from the stream version to the kernel version here. The reader makes the same
  // switch at the same field, and both must be satisfied for the nested value to travel.
  if (k < kTrailingRealKernelVersion) return nested ? FailWrite(writer, __LINE__) : 1;
  writer.WriteDouble(d.m_dTrailingReal);
  if (k < kNestedValueKernelVersion) return nested ? FailWrite(writer, __LINE__) : 1;
  writer.WriteBoolean(d.m_pNestedValue.Get() != nullptr);
  // The nested value uses the whole record again, including its own optional tail, so values can
  // be chained.
  return d.m_pNestedValue.Get() == nullptr ? 1 : WriteValue(*d.m_pNestedValue.Get(), writer);
}

// Stops with success at the first version test that fails, leaving the later members as the caller
// passed them. The depth limit matters here because the stream alone decides how many nested
// values follow.
int QmDimensionPartStreams::ReadValue(QmDimValue& d, QmDeserialization& reader) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Read);
  if (nesting.IsTooDeep()) return Fail(reader, __LINE__);
  const uint32_t v = reader.GetVersion();
  const uint32_t k = reader.GetKernelVersion();
  if (!reader.ReadInteger(&d.m_iValueCode) || !ReadFlag(reader, d.m_ucValueFlag) || !reader.ReadDouble(&d.m_dValue))
    return Fail(reader, __LINE__);
  if (!qmmarkup::ReadFontText(d.m_sMainText, kMainTextFontVersion, reader)) return 0;
  if (!ReadU16(reader, d.m_usValueWord) || !reader.ReadDouble(&d.m_dFirstReal) || !reader.ReadDouble(&d.m_dSecondReal) ||
      !reader.ReadWideString(d.m_sFirstString) || !reader.ReadWideString(d.m_sSecondString))
    return Fail(reader, __LINE__);
  for (QmStringWithFont& t : d.m_asTexts)
    if (!qmmarkup::ReadFontText(t, kTextFontVersion, reader)) return 0;
  if (!ReadSharedValueFormat(reader, d.m_pValueFormat) || !ReadSharedToleranceFormat(reader, d.m_pToleranceFormat))
    return 0;
  if (v < kOptionalRealVersion) return 1;
  bool present = false;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  // Cleared first so that a value read before into the same object does not survive when the
  // stream has none.
  d.m_oOptionalReal.reset();
  if (present) {
    double real = 0.0;
    if (!reader.ReadDouble(&real)) return Fail(reader, __LINE__);
    d.m_oOptionalReal = real;
  }
  if (v < kSecondWordVersion) return 1;
  if (!ReadU16(reader, d.m_usSecondWord)) return Fail(reader, __LINE__);
  if (k < kTrailingRealKernelVersion) return 1;
  if (!reader.ReadDouble(&d.m_dTrailingReal)) return Fail(reader, __LINE__);
  if (k < kNestedValueKernelVersion) return 1;
  if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
  if (!present) return 1;
  QmDimValue* nested = QmTryNew<QmDimValue>();
  if (nested == nullptr) return NoMemory(reader, __LINE__);
  // Ownership passes to d before the recursion. If the nested read fails, the partly filled value
  // is released together with d.
  d.m_pNestedValue.Adopt(nested);
  return ReadValue(*nested, reader);
}

// ---- formats ----------------------------------------------------------------------------------

// The value format's numbers and texts, in their order of travel: counts of
// signed integers (i), doubles (d) and texts (t).
namespace {
// A run is a stretch of consecutive values of one type. The same table drives WriteRuns and
// ReadRuns, so the two directions cannot drift apart in order or count.
struct Run {
  char kind;
  int count;
};
// The counts add up to 12 integers, 17 doubles and 3 texts, and the member arrays must be at least
// that long, since nothing checks the bounds. No version test guards the runs, so editing one
// changes the record for every stream version.
constexpr Run kValueFormatRuns[] = {{'i', 2}, {'d', 1}, {'i', 4}, {'d', 6}, {'t', 3}, {'d', 7},
                                    {'i', 4}, {'d', 1}, {'i', 1}, {'d', 1}, {'i', 1}, {'d', 1}};
// Adds up to 11 integers and 6 doubles. With no 't' run here or in the next table, the callers may
// pass a null texts pointer.
constexpr Run kSimpleToleranceRuns[] = {{'i', 2}, {'d', 1}, {'i', 7}, {'d', 4}, {'i', 2}, {'d', 1}};
// Adds up to 6 integers and 4 doubles.
constexpr Run kCombinateToleranceRuns[] = {{'d', 2}, {'i', 3}, {'d', 2}, {'i', 3}};

// Each type has its own pointer, which moves on only when a value of that type is sent. For the
// value format this gives integers 0 and 1, double 0, integers 2 to 5, doubles 1 to 6, texts 0 to
// 2, doubles 7 to 13, and so on. The arrays are therefore stored by type but travel interleaved.
template <std::size_t N>
void WriteRuns(const Run (&runs)[N], const int32_t* ints, const double* doubles, const QmString* texts,
               QmSerialization& writer) {
  for (const Run& r : runs)
    for (int i = 0; i < r.count; ++i) {
      if (r.kind == 'i') writer.WriteInteger(*ints++);
      if (r.kind == 'd') writer.WriteDouble(*doubles++);
      if (r.kind == 't') writer.WriteQmString(*texts++);
    }
}
// Advances the pointers exactly as WriteRuns does and stops at the first failed read, leaving the
// values read so far in the arrays.
template <std::size_t N>
bool ReadRuns(const Run (&runs)[N], int32_t* ints, double* doubles, QmString* texts, QmDeserialization& reader) {
  for (const Run& r : runs)
    for (int i = 0; i < r.count; ++i) {
      if (r.kind == 'i' && !reader.ReadInteger(ints++)) return false;
      if (r.kind == 'd' && !reader.ReadDouble(doubles++)) return false;
      if (r.kind == 't' && !reader.ReadWideString(*texts++)) return false;
    }
  return true;
}
}  // namespace

uint32_t QmDimensionPartStreams::WriteValueFormat(const QmDimValueFormat& f, QmSerialization& writer) {
  writer.WriteQmString(f.m_sName);
  WriteRuns(kValueFormatRuns, f.m_aiValues, f.m_adValues, f.m_asTexts, writer);
  return 1;
}

int QmDimensionPartStreams::ReadValueFormat(QmDimValueFormat& f, QmDeserialization& reader) {
  if (!reader.ReadWideString(f.m_sName) || !ReadRuns(kValueFormatRuns, f.m_aiValues, f.m_adValues, f.m_asTexts, reader))
    return Fail(reader, __LINE__);
  return 1;
}

// Used for inline formats and for the parts of a combined one. At 5357 and above the type id
// precedes the content; at 5356 it is left out, and the reader takes the format to be a simple
// one.
uint32_t QmDimensionPartStreams::WriteToleranceFormat(const QmToleranceFormat& f, QmSerialization& writer) {
  if (writer.GetVersion() >= kToleranceTypeIdVersion) writer.WriteTypeId(f.GetType());
  return WriteToleranceFormatContent(f, writer);
}

// The content without a type id, as table entries need it. It calls WriteToleranceFormat for the
// parts of a combined format, which may be combined themselves, so the nesting scope bounds the
// recursion.
uint32_t QmDimensionPartStreams::WriteToleranceFormatContent(const QmToleranceFormat& f, QmSerialization& writer) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Write);
  if (nesting.FailsWrite(writer, kSource, __LINE__)) return 0;
  const bool typed = writer.GetVersion() >= kToleranceTypeIdVersion;
  if (const auto* s = dynamic_cast<const QmSimpleToleranceFormat*>(&f)) {
    writer.WriteQmString(s->m_sName);
    writer.WriteInteger(s->m_iKind);
    WriteRuns(kSimpleToleranceRuns, s->m_aiValues, s->m_adValues, nullptr, writer);
    return 1;
  }
  const auto* c = dynamic_cast<const QmCombinateToleranceFormat*>(&f);
  // Below 5357 a combined format has no record of its own: refused
  // rather than written as something else.
  if (c == nullptr || !typed) return QmStreamWriteFailure(writer, kSource, __LINE__);
  writer.WriteQmString(c->m_sName);
  writer.WriteInteger(c->m_iKind);
  // Parts are written in full with their type ids, not as table indexes, even when they have an
  // entry of their own.
  for (const QmToleranceFormat* part : {c->m_pFirst.Get(), c->m_pSecond.Get()}) {
    writer.WriteBoolean(part != nullptr);
    if (part != nullptr && !WriteToleranceFormat(*part, writer)) return 0;
  }
  WriteRuns(kCombinateToleranceRuns, c->m_aiValues, c->m_adValues, nullptr, writer);
  return 1;
}

int QmDimensionPartStreams::ReadToleranceFormat(QmDeserialization& reader, QmCstPtr<QmToleranceFormat>& out) {
  // This default is what makes the older streams work: with no id to read, the simple format is
  // created.
  uint32_t typeId = kSimpleToleranceTypeId;
  if (reader.GetVersion() >= kToleranceTypeIdVersion && !reader.ReadTypeId(&typeId)) return Fail(reader, __LINE__);
  QmCstPtr<QmToleranceFormat> format;
  if (typeId == kSimpleToleranceTypeId)
    format = QmTryNew<QmSimpleToleranceFormat>();
  else if (typeId == kCombinateToleranceTypeId)
    format = QmTryNew<QmCombinateToleranceFormat>();
  else
    return Fail(reader, __LINE__);
  if (format.Get() == nullptr) return NoMemory(reader, __LINE__);
  // The format is handed to out only after its content has been read completely.
  if (!ReadToleranceFormatContent(*format, reader)) return 0;
  out = format;
  return 1;
}

// Expects an object already created with the right class; the dynamic casts below choose the
// layout from it, not from the stream.
int QmDimensionPartStreams::ReadToleranceFormatContent(QmToleranceFormat& f, QmDeserialization& reader) {
  const QmEntityNestingScope nesting(QmEntityNestingScope::Side::Read);
  if (nesting.IsTooDeep()) return Fail(reader, __LINE__);
  int32_t kind = 0;
  if (!reader.ReadWideString(f.m_sName) || !reader.ReadInteger(&kind)) return Fail(reader, __LINE__);
  // Kinds 0 to 7 are kept and anything else becomes 0. The unsigned cast covers negative numbers
  // with the same comparison: -1 becomes 4294967295, which is above 7, and 8 is replaced as well.
  f.m_iKind = static_cast<uint32_t>(kind) <= 7 ? kind : 0;
  if (auto* s = dynamic_cast<QmSimpleToleranceFormat*>(&f))
    return ReadRuns(kSimpleToleranceRuns, s->m_aiValues, s->m_adValues, nullptr, reader) ? 1 : Fail(reader, __LINE__);
  auto* c = dynamic_cast<QmCombinateToleranceFormat*>(&f);
  if (c == nullptr) return Fail(reader, __LINE__);
  for (QmCstPtr<QmToleranceFormat>* part : {&c->m_pFirst, &c->m_pSecond}) {
    bool present = false;
    if (!reader.ReadBoolean(&present)) return Fail(reader, __LINE__);
    if (present && !ReadToleranceFormat(reader, *part)) return 0;
  }
  return ReadRuns(kCombinateToleranceRuns, c->m_aiValues, c->m_adValues, nullptr, reader) ? 1 : Fail(reader, __LINE__);
}

// ---- pre-passes -------------------------------------------------------------------------------

namespace {
// The style value 65535 is never registered, and without file data there is no table to register
// in.
void RegisterStyle(uint16_t style, QmSerialization& writer) {
  if (QmSerializationHelper* data = writer.GetFileWriteData(); data != nullptr && style != 65535)
    data->GetGraphicsTables().RegisterStyle(style);
}
}  // namespace

// Has to run before the line is written, because WriteShared only looks entries up and does not
// add them.
void QmDimensionPartStreams::PrepareDimLine(QmDimLine* line, QmSerialization& writer, bool shareParts) {
  if (line == nullptr) return;
  // The style is registered before the sharing test, so it reaches the graphics tables even when
  // shareParts is false or the stream has no dimension format tables.
  RegisterStyle(line->m_usColor, writer);
  QmDimensionFormatTables* tables = shareParts ? PrepareTables(writer) : nullptr;
  if (tables == nullptr) return;
  // The symbols need entries of their own, since WriteDimLine refers to them through
  // WriteSharedSymbol wherever the line record is written.
  for (QmDimLineSymbol* s : {line->m_pFirstSymbol.Get(), line->m_pSecondSymbol.Get(), line->m_pThirdSymbol.Get()})
    if (s != nullptr) tables->FindOrAddLineSymbol(s);
  tables->FindOrAddDimLine(line);
}

// As for a dimension line, the style is registered in every case and the table entry is made only
// when parts are shared. The funnel needs no step, as it travels inside the record.
void QmDimensionPartStreams::PrepareExtensionLine(QmDimExtentionLine* line, QmSerialization& writer, bool shareParts) {
  if (line == nullptr) return;
  RegisterStyle(line->m_usStyle, writer);
  QmDimensionFormatTables* tables = shareParts ? PrepareTables(writer) : nullptr;
  if (tables != nullptr) tables->FindOrAddExtensionLine(line);
}

// A value has no table list itself; just its two formats are entered. There is no style to
// register, so without tables nothing is left to do.
void QmDimensionPartStreams::PrepareValue(QmDimValue* value, QmSerialization& writer, bool shareParts) {
  QmDimensionFormatTables* tables = shareParts ? PrepareTables(writer) : nullptr;
  if (value == nullptr || tables == nullptr) return;
  if (value->m_pValueFormat.Get() != nullptr) tables->FindOrAddValueFormat(value->m_pValueFormat.Get());
  if (QmToleranceFormat* f = value->m_pToleranceFormat.Get()) {
    tables->FindOrAddToleranceFormat(f);
    // The combined format is entered before its parts. The descent made here goes one level deep:
    // parts of a part are not visited.
    if (auto* c = dynamic_cast<QmCombinateToleranceFormat*>(f)) {
      if (c->m_pFirst.Get() != nullptr) tables->FindOrAddToleranceFormat(c->m_pFirst.Get());
      if (c->m_pSecond.Get() != nullptr) tables->FindOrAddToleranceFormat(c->m_pSecond.Get());
    }
  }
}

// ---- content entries of the tables ----------------------------------------------------------

uint32_t QmDimensionPartStreams::WriteFormatContent(const QmMemoryManageableObject& object, QmMarkupFormatKind kind,
                                                    QmSerialization& writer) {
  // The casts are unchecked, so kind must match the real class of object; a wrong pair is
  // undefined behaviour. Tolerance formats go through the content method, which sends no type id,
  // so a reader of the entry must learn the class in another way.
  switch (kind) {
    case QmMarkupFormatKind::ValueFormat: return WriteValueFormat(static_cast<const QmDimValueFormat&>(object), writer);
    case QmMarkupFormatKind::ToleranceFormat:
      return WriteToleranceFormatContent(static_cast<const QmToleranceFormat&>(object), writer);
    case QmMarkupFormatKind::DimLine: return WriteDimLine(static_cast<const QmDimLine&>(object), writer);
    case QmMarkupFormatKind::ExtensionLine:
      return WriteExtensionLine(static_cast<const QmDimExtentionLine&>(object), writer);
    case QmMarkupFormatKind::DimLineSymbol: return WriteLineSymbol(static_cast<const QmDimLineSymbol&>(object), writer);
    default: return QmStreamWriteFailure(writer, kSource, __LINE__);
  }
}

// Fills an object that the caller has created, so its class must be settled before the call. For a
// tolerance format that choice decides between the simple and the combined layout.
int QmDimensionPartStreams::ReadFormatContent(QmMemoryManageableObject& object, QmMarkupFormatKind kind,
                                              QmDeserialization& reader) {
  switch (kind) {
    case QmMarkupFormatKind::ValueFormat: return ReadValueFormat(static_cast<QmDimValueFormat&>(object), reader);
    case QmMarkupFormatKind::ToleranceFormat:
      return ReadToleranceFormatContent(static_cast<QmToleranceFormat&>(object), reader);
    case QmMarkupFormatKind::DimLine: return ReadDimLine(static_cast<QmDimLine&>(object), reader);
    case QmMarkupFormatKind::ExtensionLine: return ReadExtensionLine(static_cast<QmDimExtentionLine&>(object), reader);
    case QmMarkupFormatKind::DimLineSymbol: return ReadLineSymbol(static_cast<QmDimLineSymbol&>(object), reader);
    // A kind without a case here fails the read, just as it fails the write, so a new kind has to
    // be added to both switches.
    default: return Fail(reader, __LINE__);
  }
}
