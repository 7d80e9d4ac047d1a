/*
 * Keeps the shared leader and text formatting objects in indexed columns and moves them to and
 * from the native and PRC streams. The find, add and get methods only choose a column and hand it
 * to the qmformat templates, with the equality functions below supplied where a match goes by
 * value. Readers repeat the order and the version gates of their writers, so a change on one side
 * has to be made on the other. The font families pass through neither stream form here, while the
 * font names pass through both.
 */
#include "serialization/markup/QmLeaderTextTables.h"

#include "qmfontmgr/QmFontMgr.h"

#include <cmath>
#include <memory>

#include "serialization/stream/QmDeserializationHelper.h"
#include "serialization/markup/QmFormatTableColumn.h"
#include "serialization/stream/QmSerializationHelper.h"

namespace {

using qmformat::kSource;
using Kind = QmMarkupFormatKind;

// An absolute bound, not a relative one: sizes 2.5 and 2.5 + 5e-13 match, 2.5 and 2.5 + 2e-12 do
// not.
constexpr double kHeightTolerance = 1e-12;

}  // namespace

// Width and spacing compare exactly, unlike size and height. The match is not transitive: sizes 0,
// 8e-13 and 1.6e-12 match neighbour to neighbour, but the first and the last differ.
bool QmTextPropertiesEqual(const QmMarkupTextProperties& a, const QmMarkupTextProperties& b) {
  // Besides saving work, this makes an object with a NaN size or height equal to itself; the
  // tolerance tests below answer false for NaN.
  if (&a == &b) return true;
  return a.m_bIsBold == b.m_bIsBold && a.m_cVisible == b.m_cVisible && a.m_cFrame == b.m_cFrame &&
         a.m_bIsHorizontal == b.m_bIsHorizontal && qmformat::SameText(a.m_sFontName, b.m_sFontName) &&
         std::fabs(a.m_dSize - b.m_dSize) <= kHeightTolerance && std::fabs(a.m_dHeight - b.m_dHeight) <= kHeightTolerance && a.m_iWidthRatio == b.m_iWidthRatio &&
         a.m_uiValue == b.m_uiValue && a.m_uiStyle == b.m_uiStyle && a.m_usColor == b.m_usColor &&
         a.m_dWidth == b.m_dWidth && a.m_dSpacing == b.m_dSpacing && a.m_uiLineCount == b.m_uiLineCount;
}

// Gives the member test the two-argument form that FindEqual is handed.
bool QmLeaderSymbolsEqual(const QmLeaderSymbol& a, const QmLeaderSymbol& b) { return a.IsSame(b); }

bool QmLeaderStubsEqual(const QmMarkupLeaderStub& a, const QmMarkupLeaderStub& b) {
  return QmMarkupLeaderStub::IsSameStub(a, b);
}

// The tables come into being at the first call and later calls return the same object, so indexes
// handed out earlier keep their meaning. Until then the pointer is null, which is why access goes
// through here.
QmLeaderTextTables& QmSerializationHelper::GetLeaderTextTables() {
  if (!m_pLeaderTextTables) m_pLeaderTextTables = std::make_shared<QmLeaderTextTables>();
  return *m_pLeaderTextTables;
}

QmLeaderTextTables& QmDeserializationHelper::GetLeaderTextTables() {
  if (!m_pLeaderTextTables) m_pLeaderTextTables = std::make_shared<QmLeaderTextTables>();
  return *m_pLeaderTextTables;
}

// Goes by address, so two distinct objects with equal fields get two indexes; a caller that wants
// them merged asks the FindEqual method first. The all-ones answer for null is -1 as an int32_t,
// which the Get methods answer with null.
uint32_t QmLeaderTextTables::FindOrAddLeaderStub(QmMarkupLeaderStub* o) { return qmformat::FindOrAdd(m_aLeaderStubs, o); }
uint32_t QmLeaderTextTables::FindOrAddTextProperties(QmMarkupTextProperties* o) {
  return qmformat::FindOrAdd(m_aTextProperties, o);
}
uint32_t QmLeaderTextTables::FindOrAddLeaderSymbol(QmLeaderSymbol* o) { return qmformat::FindOrAdd(m_aLeaderSymbols, o); }
int32_t QmLeaderTextTables::FindLeaderStub(const QmMarkupLeaderStub* o) const { return qmformat::Find(m_aLeaderStubs, o); }
int32_t QmLeaderTextTables::FindTextProperties(const QmMarkupTextProperties* o) const {
  return qmformat::Find(m_aTextProperties, o);
}
int32_t QmLeaderTextTables::FindLeaderSymbol(const QmLeaderSymbol* o) const { return qmformat::Find(m_aLeaderSymbols, o); }
QmCstPtr<QmMarkupLeaderStub> QmLeaderTextTables::GetLeaderStub(int32_t i) const { return qmformat::Get(m_aLeaderStubs, i); }
QmCstPtr<QmMarkupTextProperties> QmLeaderTextTables::GetTextProperties(int32_t i) const {
  return qmformat::Get(m_aTextProperties, i);
}
QmCstPtr<QmLeaderSymbol> QmLeaderTextTables::GetLeaderSymbol(int32_t i) const { return qmformat::Get(m_aLeaderSymbols, i); }
int32_t QmLeaderTextTables::FindEqualLeaderStub(const QmMarkupLeaderStub& o) const {
  return qmformat::FindEqual(m_aLeaderStubs, o, QmLeaderStubsEqual);
}
int32_t QmLeaderTextTables::FindEqualTextProperties(const QmMarkupTextProperties& o) const {
  return qmformat::FindEqual(m_aTextProperties, o, QmTextPropertiesEqual);
}
int32_t QmLeaderTextTables::FindEqualLeaderSymbol(const QmLeaderSymbol& o) const {
  return qmformat::FindEqual(m_aLeaderSymbols, o, QmLeaderSymbolsEqual);
}

// Indexes handed out before lose their meaning, and the next object added gets index 0.
// m_sFontTableName keeps its value.
void QmLeaderTextTables::Clear() {
  m_aLeaderStubs.clear();
  m_aTextProperties.clear();
  m_aLeaderSymbols.clear();
  m_aFontNames.clear();
  m_aFontFamilies.clear();
}

uint32_t QmLeaderTextTables::WriteFontNames(QmSerialization& writer) const {
  writer.WriteUnsignedInteger(static_cast<uint32_t>(m_aFontNames.size()));
  for (const QmString& name : m_aFontNames) writer.WriteQmString(name);
  return 1;
}

int QmLeaderTextTables::ReadFontNames(QmDeserialization& reader, bool load) {
  uint32_t count = 0;
  if (!reader.ReadUnsignedInteger(&count)) return QmStreamFailure(reader, kSource, __LINE__);
  // Cleared only once the count is read: a failure there leaves the old names, a later one leaves
  // the names read so far.
  m_aFontNames.clear();
  // One at a time: a count beyond the stream ends with the stream.
  for (uint32_t i = 0; i < count; ++i) {
    QmString name;
    if (!reader.ReadWideString(name)) return QmStreamFailure(reader, kSource, __LINE__);
    // Appended in stream order, not through AddFontName: the position is the index the writer
    // used, and sorting or dropping a duplicate would shift the names after it.
    m_aFontNames.push_back(name);
    if (load && name.GetText() != nullptr) {
      QmFontKey key;
      // A name without a matching font stays in the list and does not fail the read; only the
      // creation is skipped.
      if (FontLibFindFontKey(name.GetText(), 10, 0, key, kFontCharSetUnset)) {
        FontLibCreateTextByBmp(key, u"a");
        FontLibCreateTextByVector(key, u"a", nullptr);
      }
    }
  }
  return 1;
}

// Version 4000 gets the text properties alone, 5000 adds leader symbols and then font names, and
// 6208 starts with the font names and ends with the leader stubs. A column the version lacks is
// left out and the result is still 1.
uint32_t QmLeaderTextTables::WriteNative(QmSerialization& writer) const {
  const uint32_t v = writer.GetVersion();
  if (v >= kFontNamesFirstVersion) WriteFontNames(writer);
  if (!qmformat::WriteColumn(m_aTextProperties, Kind::TextProperties, writer)) return 0;
  if (v < kLeaderSymbolsVersion) return 1;
  if (!qmformat::WriteColumn(m_aLeaderSymbols, Kind::LeaderSymbol, writer)) return 0;
  if (v < kFontNamesVersion) return 1;
  // Excludes the test at the top, so the font names are written once, in the older place for
  // versions 4343 to 6207.
  if (v < kFontNamesFirstVersion) WriteFontNames(writer);
  if (v < kLeaderStubsVersion) return 1;
  return qmformat::WriteColumn(m_aLeaderStubs, Kind::LeaderStub, writer);
}

// A column the version lacks is not touched, so entries it held before the call remain.
int QmLeaderTextTables::ReadNative(QmDeserialization& reader) {
  const uint32_t v = reader.GetVersion();
  if (v >= kFontNamesFirstVersion && !ReadFontNames(reader, true)) return 0;
  if (!qmformat::ReadColumn<QmMarkupTextProperties>(m_aTextProperties, Kind::TextProperties, reader,
                                                    &qmformat::MakeDefault<QmMarkupTextProperties>))
    return 0;
  if (v < kLeaderSymbolsVersion) return 1;
  if (!qmformat::ReadColumn<QmLeaderSymbol>(m_aLeaderSymbols, Kind::LeaderSymbol, reader,
                                            &qmformat::MakeDefault<QmLeaderSymbol>))
    return 0;
  if (v < kFontNamesVersion) return 1;
  if (v < kFontNamesFirstVersion && !ReadFontNames(reader, true)) return 0;
  if (v < kLeaderStubsVersion) return 1;
  return qmformat::ReadColumn<QmMarkupLeaderStub>(m_aLeaderStubs, Kind::LeaderStub, reader,
                                                  &qmformat::MakeDefault<QmMarkupLeaderStub>);
}

// No version gates here: the four lists are written whatever the version.
uint32_t QmLeaderTextTables::WritePRC(QmSerialization& writer) const {
  WriteFontNames(writer);
  // The && chain fixes the column order and stops at the first failure, so no later column follows
  // a broken one.
  return qmformat::WriteColumn(m_aTextProperties, Kind::TextProperties, writer) &&
                 qmformat::WriteColumn(m_aLeaderSymbols, Kind::LeaderSymbol, writer) &&
                 qmformat::WriteColumn(m_aLeaderStubs, Kind::LeaderStub, writer)
             ? 1
             : 0;
}

int QmLeaderTextTables::ReadPRC(QmDeserialization& reader) {
  // Passing false keeps the font manager out of a PRC read; the names are only stored.
  return ReadFontNames(reader, false) &&
                 qmformat::ReadColumn<QmMarkupTextProperties>(m_aTextProperties, Kind::TextProperties, reader,
                                                              &qmformat::MakeDefault<QmMarkupTextProperties>) &&
                 qmformat::ReadColumn<QmLeaderSymbol>(m_aLeaderSymbols, Kind::LeaderSymbol, reader,
                                                      &qmformat::MakeDefault<QmLeaderSymbol>) &&
                 qmformat::ReadColumn<QmMarkupLeaderStub>(m_aLeaderStubs, Kind::LeaderStub, reader,
                                                          &qmformat::MakeDefault<QmMarkupLeaderStub>)
             ? 1
             : 0;
}
