/*
 * Holds the shared tables of dimension formatting objects and the rules for when two such objects
 * count as equal. Collecting for a write goes by identity, through the FindOrAdd methods, while
 * the FindEqual methods go by content and serve objects that were read in place. The equality
 * functions build on each other: symbols are compared within extension lines, both within
 * dimension lines, and tolerance formats compare their parts recursively. Write and Read walk the
 * five lists in one fixed order and stop at the first list that fails. The write and read helpers
 * each create their own tables at the first request.
 */
#include "serialization/markup/QmDimensionFormatTables.h"

#include <cstring>
#include <memory>

#include "markup/QmCombinateToleranceFormat.h"
#include "markup/QmSimpleToleranceFormat.h"
#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/markup/QmFormatTableColumn.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

using qmformat::kSource;

// These ids are stored in the stream, and QmToleranceFormatsEqual also relies on GetType returning
// them before it casts. Changing one would make tables already written with type ids unreadable.
constexpr uint32_t kSimpleToleranceTypeId = 1000638;
constexpr uint32_t kCombinateToleranceTypeId = 1000639;

// Gives the bit pattern of a float for an exact comparison: 0.0f and -0.0f differ although ==
// calls them equal, and a NaN matches a NaN with the same bits. Copying with memcpy avoids reading
// a float through an integer pointer, which the language does not allow.
uint32_t Bits(float value) {
  uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Compares two optional objects. The same pointer, two nulls included, is equal without a look at
// the content; one null alone is unequal; only two distinct objects reach the given test.
template <class T, class Equal>
bool SameOrEqual(const T* a, const T* b, Equal equal) {
  if (a == b) return true;
  return a != nullptr && b != nullptr && equal(*a, *b);
}

// Two empty parts are equal whatever their pointers hold. With points counted but an array
// missing, the parts are equal only when both arrays are missing, which also keeps null away from
// memcmp.
bool SamePoints(const QmDimLine::Points& a, const QmDimLine::Points& b) {
  if (a.m_uiCount != b.m_uiCount) return false;
  if (a.m_uiCount == 0) return true;
  if (a.m_pdPoints == nullptr || b.m_pdPoints == nullptr) return a.m_pdPoints == b.m_pdPoints;
  // Widening the count first keeps the product out of 32-bit arithmetic. A point is three doubles,
  // so 2 points compare 2 * 3 * 8 = 48 bytes, bit for bit.
  return std::memcmp(a.m_pdPoints, b.m_pdPoints, std::size_t{a.m_uiCount} * 3 * sizeof(double)) == 0;
}

// Read passes this to ReadColumn because the class of a tolerance format is known only from the
// stream. Below version 5357 no id is read and the preset simple id decides; from 5357 on, an id
// that cannot be read is a failure.
int MakeToleranceFormat(QmDeserialization& reader, QmCstPtr<QmToleranceFormat>& out) {
  uint32_t typeId = kSimpleToleranceTypeId;
  if (reader.GetVersion() >= QmDimensionFormatTables::kToleranceTypeIdVersion && !reader.ReadTypeId(&typeId))
    return QmStreamFailure(reader, kSource, __LINE__);
  if (typeId == kSimpleToleranceTypeId) {
    out = new QmSimpleToleranceFormat;
  } else if (typeId == kCombinateToleranceTypeId) {
    out = new QmCombinateToleranceFormat;
  } else {
    // An unknown id has to end the reading: without the class there is no way to tell where the
    // entry's content stops and the next entry starts.
    return QmStreamFailure(reader, kSource, __LINE__);
  }
  return 1;
}

}  // namespace

bool QmDimLineSymbolsEqual(const QmDimLineSymbol& a, const QmDimLineSymbol& b) {
  return a.m_uiKind == b.m_uiKind && a.m_iColor == b.m_iColor && Bits(a.m_fSize) == Bits(b.m_fSize) &&
         Bits(a.m_fSecondValue) == Bits(b.m_fSecondValue) && a.m_uiOption == b.m_uiOption &&
         Bits(a.m_fAngle) == Bits(b.m_fAngle);
}

namespace {
// The doubles are compared with ==, unlike the floats that go through Bits: 0.0 equals -0.0, and a
// funnel holding a NaN is unequal even to an exact copy.
bool SameFunnel(const QmDimFunnel& a, const QmDimFunnel& b) {
  return a.m_usKind == b.m_usKind && a.m_ucOption == b.m_ucOption && a.m_dAngle == b.m_dAngle &&
         a.m_dHeight == b.m_dHeight && a.m_dWidth == b.m_dWidth;
}
bool SameSubRecord(const QmDimExtentionLine::SubRecord& a, const QmDimExtentionLine::SubRecord& b) {
  return a.m_ucFlag == b.m_ucFlag && a.m_dFirst == b.m_dFirst && a.m_dSecond == b.m_dSecond;
}
// Differs from SameOrEqual in that the test runs even when both pointers are the same. With a null
// on either side, the result is true only if both are null.
template <class R, class Equal>
bool SameRecord(const R* a, const R* b, Equal equal) {
  return a == nullptr || b == nullptr ? a == b : equal(*a, *b);
}
}  // namespace

// Symbol and funnel count by content, so two lines with separate but identical symbols are equal.
// A new field of the extension line has to be added here too, or a search could share an entry
// that differs in it.
bool QmDimExtensionLinesEqual(const QmDimExtentionLine& a, const QmDimExtentionLine& b) {
  return SameOrEqual(a.m_pSymbol.Get(), b.m_pSymbol.Get(), QmDimLineSymbolsEqual) &&
         SameOrEqual(a.m_pFunnel.Get(), b.m_pFunnel.Get(), SameFunnel) && SameSubRecord(a.m_oFirst, b.m_oFirst) &&
         SameSubRecord(a.m_oSecond, b.m_oSecond) && a.m_dExtensionReal == b.m_dExtensionReal &&
         a.m_usStyle == b.m_usStyle && Bits(a.m_fExtensionFloat) == Bits(b.m_fExtensionFloat);
}

bool QmDimLinesEqual(const QmDimLine& a, const QmDimLine& b) {
  auto sameFlags = [](const QmDimLine::FlagRecord& x, const QmDimLine::FlagRecord& y) {
    return x.m_bFirst == y.m_bFirst && x.m_bSecond == y.m_bSecond && x.m_dValue == y.m_dValue &&
           Bits(x.m_fValue) == Bits(y.m_fValue) && x.m_usValue == y.m_usValue;
  };
  auto sameValues = [](const QmDimLine::ValueRecord& x, const QmDimLine::ValueRecord& y) {
    return x.m_uiCode == y.m_uiCode && x.m_dFirst == y.m_dFirst && x.m_dSecond == y.m_dSecond;
  };
  // The curve is the exception to comparison by content: two lines with equal but separate curve
  // objects are different, while two lines without a curve pass this test.
  return a.m_uiKind == b.m_uiKind && a.m_usColor == b.m_usColor && Bits(a.m_fWidth) == Bits(b.m_fWidth) &&
         a.m_usLineWord == b.m_usLineWord && a.m_dLineReal == b.m_dLineReal && a.m_uiLineValue == b.m_uiLineValue &&
         SameRecord(a.m_pFlagRecord.get(), b.m_pFlagRecord.get(), sameFlags) &&
         SameRecord(a.m_pValueRecord.get(), b.m_pValueRecord.get(), sameValues) &&
         SameOrEqual(a.m_pFirstSymbol.Get(), b.m_pFirstSymbol.Get(), QmDimLineSymbolsEqual) &&
         SameOrEqual(a.m_pSecondSymbol.Get(), b.m_pSecondSymbol.Get(), QmDimLineSymbolsEqual) &&
         SameOrEqual(a.m_pThirdSymbol.Get(), b.m_pThirdSymbol.Get(), QmDimLineSymbolsEqual) &&
         SameOrEqual(a.m_pFirstExtension.Get(), b.m_pFirstExtension.Get(), QmDimExtensionLinesEqual) &&
         SameOrEqual(a.m_pSecondExtension.Get(), b.m_pSecondExtension.Get(), QmDimExtensionLinesEqual) &&
         SamePoints(a.m_aParts[0], b.m_aParts[0]) && SamePoints(a.m_aParts[1], b.m_aParts[1]) &&
         a.m_pCurve.Get() == b.m_pCurve.Get();
}

bool QmToleranceFormatsEqual(const QmToleranceFormat& a, const QmToleranceFormat& b) {
  // The type test has to come first, since the casts below take b to be of the same class as a.
  if (a.GetType() != b.GetType() || !qmformat::SameText(a.m_sName, b.m_sName) || a.m_iKind != b.m_iKind) return false;
  if (a.GetType() == kSimpleToleranceTypeId) {
    const auto& sa = static_cast<const QmSimpleToleranceFormat&>(a);
    const auto& sb = static_cast<const QmSimpleToleranceFormat&>(b);
    return std::memcmp(sa.m_aiValues, sb.m_aiValues, sizeof sa.m_aiValues) == 0 &&
           std::memcmp(sa.m_adValues, sb.m_adValues, sizeof sa.m_adValues) == 0;
  }
  // For a class that is neither simple nor combined, type, name and kind decide alone.
  if (a.GetType() != kCombinateToleranceTypeId) return true;
  const auto& ca = static_cast<const QmCombinateToleranceFormat&>(a);
  const auto& cb = static_cast<const QmCombinateToleranceFormat&>(b);
  // Each pair of parts comes back into this function unless both formats hold the same part
  // object. Comparing two combined formats with separate simple parts therefore takes three calls:
  // one for the whole and one for each part.
  return qmformat::SameText(ca.m_sSeparator, cb.m_sSeparator) &&
         SameOrEqual(ca.m_pFirst.Get(), cb.m_pFirst.Get(), QmToleranceFormatsEqual) &&
         SameOrEqual(ca.m_pSecond.Get(), cb.m_pSecond.Get(), QmToleranceFormatsEqual) &&
         std::memcmp(ca.m_aiValues, cb.m_aiValues, sizeof ca.m_aiValues) == 0 &&
         std::memcmp(ca.m_adValues, cb.m_adValues, sizeof ca.m_adValues) == 0;
}

bool QmDimValueFormatsEqual(const QmDimValueFormat& a, const QmDimValueFormat& b) {
  if (a.GetType() != b.GetType() || !qmformat::SameText(a.m_sName, b.m_sName)) return false;
  for (int i = 0; i < 3; ++i)
    if (!qmformat::SameText(a.m_asTexts[i], b.m_asTexts[i])) return false;
  // sizeof covers the whole member only while these are true arrays; turned into pointers, they
  // would be compared by address bytes.
  return std::memcmp(a.m_aiValues, b.m_aiValues, sizeof a.m_aiValues) == 0 &&
         std::memcmp(a.m_adValues, b.m_adValues, sizeof a.m_adValues) == 0;
}

// Created on demand and kept by the helper, so that every markup written through it draws indexes
// from the same lists.
QmDimensionFormatTables& QmSerializationHelper::GetDimensionFormatTables() {
  if (!m_pDimensionFormatTables) m_pDimensionFormatTables = std::make_shared<QmDimensionFormatTables>();
  return *m_pDimensionFormatTables;
}

QmDimensionFormatTables& QmDeserializationHelper::GetDimensionFormatTables() {
  if (!m_pDimensionFormatTables) m_pDimensionFormatTables = std::make_shared<QmDimensionFormatTables>();
  return *m_pDimensionFormatTables;
}

// The unsigned result fits the signed indexes used elsewhere: all ones for a null object becomes
// -1 as int32_t, for which the Get methods return null.
uint32_t QmDimensionFormatTables::FindOrAddValueFormat(QmDimValueFormat* o) { return qmformat::FindOrAdd(m_aValueFormats, o); }
uint32_t QmDimensionFormatTables::FindOrAddToleranceFormat(QmToleranceFormat* o) {
  return qmformat::FindOrAdd(m_aToleranceFormats, o);
}
uint32_t QmDimensionFormatTables::FindOrAddDimLine(QmDimLine* o) { return qmformat::FindOrAdd(m_aDimLines, o); }
uint32_t QmDimensionFormatTables::FindOrAddExtensionLine(QmDimExtentionLine* o) {
  return qmformat::FindOrAdd(m_aExtensionLines, o);
}
uint32_t QmDimensionFormatTables::FindOrAddLineSymbol(QmDimLineSymbol* o) { return qmformat::FindOrAdd(m_aLineSymbols, o); }

// The search is for the object itself, so an equal copy at another address is not found;
// FindEqualValueFormat serves that case.
int32_t QmDimensionFormatTables::FindValueFormat(const QmDimValueFormat* o) const { return qmformat::Find(m_aValueFormats, o); }
int32_t QmDimensionFormatTables::FindToleranceFormat(const QmToleranceFormat* o) const {
  return qmformat::Find(m_aToleranceFormats, o);
}
int32_t QmDimensionFormatTables::FindDimLine(const QmDimLine* o) const { return qmformat::Find(m_aDimLines, o); }
int32_t QmDimensionFormatTables::FindExtensionLine(const QmDimExtentionLine* o) const {
  return qmformat::Find(m_aExtensionLines, o);
}
int32_t QmDimensionFormatTables::FindLineSymbol(const QmDimLineSymbol* o) const { return qmformat::Find(m_aLineSymbols, o); }

QmCstPtr<QmDimValueFormat> QmDimensionFormatTables::GetValueFormat(int32_t i) const {
  return qmformat::Get(m_aValueFormats, i);
}
QmCstPtr<QmToleranceFormat> QmDimensionFormatTables::GetToleranceFormat(int32_t i) const {
  return qmformat::Get(m_aToleranceFormats, i);
}
QmCstPtr<QmDimLine> QmDimensionFormatTables::GetDimLine(int32_t i) const { return qmformat::Get(m_aDimLines, i); }
QmCstPtr<QmDimExtentionLine> QmDimensionFormatTables::GetExtensionLine(int32_t i) const {
  return qmformat::Get(m_aExtensionLines, i);
}
QmCstPtr<QmDimLineSymbol> QmDimensionFormatTables::GetLineSymbol(int32_t i) const {
  return qmformat::Get(m_aLineSymbols, i);
}

// A symbol just read in place has a new address, so FindLineSymbol misses it, yet
// FindEqualLineSymbol finds a table entry whose six compared fields match.
int32_t QmDimensionFormatTables::FindEqualValueFormat(const QmDimValueFormat& o) const {
  return qmformat::FindEqual(m_aValueFormats, o, QmDimValueFormatsEqual);
}
int32_t QmDimensionFormatTables::FindEqualToleranceFormat(const QmToleranceFormat& o) const {
  return qmformat::FindEqual(m_aToleranceFormats, o, QmToleranceFormatsEqual);
}
int32_t QmDimensionFormatTables::FindEqualDimLine(const QmDimLine& o) const {
  return qmformat::FindEqual(m_aDimLines, o, QmDimLinesEqual);
}
int32_t QmDimensionFormatTables::FindEqualExtensionLine(const QmDimExtentionLine& o) const {
  return qmformat::FindEqual(m_aExtensionLines, o, QmDimExtensionLinesEqual);
}
int32_t QmDimensionFormatTables::FindEqualLineSymbol(const QmDimLineSymbol& o) const {
  return qmformat::FindEqual(m_aLineSymbols, o, QmDimLineSymbolsEqual);
}

// Indexes handed out before this call are void afterwards: the next object added to a list gets
// index 0 again.
void QmDimensionFormatTables::Clear() {
  m_aValueFormats.clear();
  m_aToleranceFormats.clear();
  m_aDimLines.clear();
  m_aExtensionLines.clear();
  m_aLineSymbols.clear();
}

uint32_t QmDimensionFormatTables::Write(QmSerialization& writer) const {
  using Kind = QmMarkupFormatKind;
  // Only tolerance formats need a type id, as the other four lists each hold a single known class.
  // The test has to use the same version as MakeToleranceFormat, or the reader would take content
  // for an id.
  const bool typed = writer.GetVersion() >= kToleranceTypeIdVersion;
  // The && chain stops at the first list that fails, and lists already written stay in the stream.
  // Read must follow the same order, which puts symbols before both kinds of line, unlike the
  // order of the members.
  return qmformat::WriteColumn(m_aValueFormats, Kind::ValueFormat, writer) &&
                 qmformat::WriteColumn<QmToleranceFormat>(m_aToleranceFormats, Kind::ToleranceFormat, writer,
                                                          [&](const QmToleranceFormat& format) {
                                                            if (typed) writer.WriteTypeId(format.GetType());
                                                          }) &&
                 qmformat::WriteColumn(m_aLineSymbols, Kind::DimLineSymbol, writer) &&
                 qmformat::WriteColumn(m_aDimLines, Kind::DimLine, writer) &&
                 qmformat::WriteColumn(m_aExtensionLines, Kind::ExtensionLine, writer)
             ? 1
             : 0;
}

int QmDimensionFormatTables::Read(QmDeserialization& reader) {
  using Kind = QmMarkupFormatKind;
  // MakeDefault suffices where the class is fixed, while tolerance formats go through
  // MakeToleranceFormat. After a failure the later lists are not touched and keep what they held.
  return qmformat::ReadColumn<QmDimValueFormat>(m_aValueFormats, Kind::ValueFormat, reader,
                                                &qmformat::MakeDefault<QmDimValueFormat>) &&
                 qmformat::ReadColumn<QmToleranceFormat>(m_aToleranceFormats, Kind::ToleranceFormat, reader,
                                                         &MakeToleranceFormat) &&
                 qmformat::ReadColumn<QmDimLineSymbol>(m_aLineSymbols, Kind::DimLineSymbol, reader,
                                                       &qmformat::MakeDefault<QmDimLineSymbol>) &&
                 qmformat::ReadColumn<QmDimLine>(m_aDimLines, Kind::DimLine, reader, &qmformat::MakeDefault<QmDimLine>) &&
                 qmformat::ReadColumn<QmDimExtentionLine>(m_aExtensionLines, Kind::ExtensionLine, reader,
                                                          &qmformat::MakeDefault<QmDimExtentionLine>)
             ? 1
             : 0;
}
