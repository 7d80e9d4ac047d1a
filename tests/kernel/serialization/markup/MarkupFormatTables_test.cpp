// The formatting tables that the dimension and leader markups of a file
// structure share: entries by identity, equal entries by value, and the
// lists in native and PRC streams by version.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../GraphicsStreamSupport.h"
#include "markup/QmCombinateToleranceFormat.h"
#include "markup/QmMarkupFormatStreamServices.h"
#include "markup/QmSimpleToleranceFormat.h"
#include "serialization/markup/QmDimensionFormatTables.h"
#include "serialization/markup/QmLeaderTextTables.h"

namespace {

using gfxtest::AcceptedPrefixes;
using gfxtest::Read;
using gfxtest::Write;
using gfxtest::Written;

// The markup serialization's content entries wait: a double writes the
// kind as the content and reads it back.
uint32_t WriteKind(const QmMemoryManageableObject&, QmMarkupFormatKind kind, QmSerialization& w) {
  // The kind number is all that a double writes for an entry, so each entry stands in the stream
  // as one unsigned integer that a test can read back by hand.
  w.WriteUnsignedInteger(static_cast<uint32_t>(kind));
  return 1;
}
int ReadKind(QmMemoryManageableObject&, QmMarkupFormatKind kind, QmDeserialization& r) {
  uint32_t read = 0;
  // Fails when the data ends, and also when the kind found is not the kind asked for. A table that
  // reads its lists in another order than they were written therefore fails here, even where the
  // counts would match.
  return r.ReadUnsignedInteger(&read) && read == static_cast<uint32_t>(kind) ? 1 : 0;
}

// The stream services are one shared object handed out by reference, so a change made by one test
// would reach the next. The fixture copies them first, puts the doubles in, and restores the copy
// on destruction, which also happens after a failed ASSERT. A test body may therefore replace the
// services freely.
class MarkupFormatTablesTest : public ::testing::Test {
 protected:
  MarkupFormatTablesTest() : m_saved(MarkupFormatStreamServices()) {
    MarkupFormatStreamServices().writeContent = &WriteKind;
    MarkupFormatStreamServices().readContent = &ReadKind;
  }
  ~MarkupFormatTablesTest() override { MarkupFormatStreamServices() = m_saved; }
  QmMarkupFormatStreamServices m_saved;
};

// A leader and text table of one text property, one symbol, one stub and
// the font name "Arial".
void Fill(QmLeaderTextTables& t, std::vector<QmCstPtr<QmMemoryManageableObject>>& hold) {
  QmCstPtr<QmMarkupTextProperties> text(new QmMarkupTextProperties);
  QmCstPtr<QmLeaderSymbol> symbol(new QmLeaderSymbol);
  QmCstPtr<QmMarkupLeaderStub> stub(new QmMarkupLeaderStub);
  t.FindOrAddTextProperties(text.Get());
  t.FindOrAddLeaderSymbol(symbol.Get());
  t.FindOrAddLeaderStub(stub.Get());
  t.m_aFontNames.emplace_back(u"Arial");
  // The caller gets a reference to each object, because the local pointers end with this function
  // and the table is used long after it.
  hold.insert(hold.end(), {QmCstPtr<QmMemoryManageableObject>(text.Get()), QmCstPtr<QmMemoryManageableObject>(symbol.Get()),
                           QmCstPtr<QmMemoryManageableObject>(stub.Get())});
}

}  // namespace

// Identity decides what FindOrAdd returns: an index from 0 for a new or known object. Null takes
// no slot, which is why the count below is 2 after four calls.
TEST_F(MarkupFormatTablesTest, EntriesByIdentity) {
  QmDimensionFormatTables d;
  QmCstPtr<QmDimLine> line(new QmDimLine), twin(new QmDimLine);
  EXPECT_EQ(d.FindOrAddDimLine(line.Get()), 0u);
  EXPECT_EQ(d.FindOrAddDimLine(line.Get()), 0u) << "the same object twice";
  EXPECT_EQ(d.FindOrAddDimLine(twin.Get()), 1u) << "an equal but distinct object is a new entry";
  EXPECT_EQ(d.FindOrAddDimLine(nullptr), QmDimensionFormatTables::kNoEntry);
  EXPECT_EQ(d.GetDimLineCount(), 2u);
  EXPECT_EQ(d.FindDimLine(twin.Get()), 1);
  EXPECT_EQ(d.FindDimLine(nullptr), -1);
  EXPECT_EQ(d.GetDimLine(1).Get(), twin.Get());
  // Indexes just outside both ends of a table of two entries, -1 and 2, give a null pointer.
  EXPECT_EQ(d.GetDimLine(-1).Get(), nullptr);
  EXPECT_EQ(d.GetDimLine(2).Get(), nullptr);
  // The twin itself stands at index 1, but the search by value stops at index 0, where an equal
  // line was added before it.
  EXPECT_EQ(d.FindEqualDimLine(*twin), 0) << "the first equal entry";
  d.Clear();
  EXPECT_EQ(d.GetDimLineCount(), 0u);

  QmLeaderTextTables t;
  QmCstPtr<QmLeaderSymbol> symbol(new QmLeaderSymbol);
  EXPECT_EQ(t.FindOrAddLeaderSymbol(symbol.Get()), 0u);
  EXPECT_EQ(t.FindOrAddLeaderSymbol(nullptr), 0xFFFFFFFFu);
  EXPECT_EQ(t.GetLeaderSymbol(0).Get(), symbol.Get());
  EXPECT_EQ(t.GetLeaderSymbol(1).Get(), nullptr);
}

// Each step changes one field and puts it back before the next is changed, so a false result can
// only come from the field under test.
TEST_F(MarkupFormatTablesTest, EqualEntriesByValue) {
  QmDimLineSymbol a, b;
  EXPECT_TRUE(QmDimLineSymbolsEqual(a, b));
  b.m_fAngle = 45.0f;
  EXPECT_FALSE(QmDimLineSymbolsEqual(a, b));

  QmMarkupTextProperties p, q;
  p.m_sFontName = u"Arial";
  q.m_sFontName = u"Arial";
  q.m_dHeight = p.m_dHeight + 1e-13;
  EXPECT_TRUE(QmTextPropertiesEqual(p, q)) << "heights within 1e-12";
  q.m_dHeight = p.m_dHeight + 1e-9;
  EXPECT_FALSE(QmTextPropertiesEqual(p, q));
  q.m_dHeight = p.m_dHeight;
  // The size is a field of its own: properties of another size are other
  // properties (a read would otherwise give a text the size of another).
  q.m_dSize = p.m_dSize + 1e-13;
  EXPECT_TRUE(QmTextPropertiesEqual(p, q)) << "sizes within 1e-12";
  q.m_dSize = p.m_dSize + 2.5;
  EXPECT_FALSE(QmTextPropertiesEqual(p, q));
  q.m_dSize = p.m_dSize;
  // A default-constructed string counts as an absent name, which differs from "Arial" although all
  // other fields are equal again.
  q.m_sFontName = QmString();
  EXPECT_FALSE(QmTextPropertiesEqual(p, q)) << "one absent font name";
  q.m_sFontName = u"Arial";
  q.m_bIsBold = true;
  EXPECT_FALSE(QmTextPropertiesEqual(p, q));

  QmCombinateToleranceFormat c1, c2;
  QmSimpleToleranceFormat simple;
  c1.m_sSeparator = u"/";
  EXPECT_FALSE(QmToleranceFormatsEqual(c1, c2)) << "one absent separator";
  c2.m_sSeparator = u"/";
  EXPECT_TRUE(QmToleranceFormatsEqual(c1, c2));
  // Formats of different classes are unequal, whichever fields they share.
  EXPECT_FALSE(QmToleranceFormatsEqual(c1, simple));

  QmDimLine l1, l2;
  l1.m_pFirstSymbol = new QmDimLineSymbol;
  EXPECT_FALSE(QmDimLinesEqual(l1, l2));
  // Each line now owns a separate symbol with default values. The lines compare equal because the
  // symbols are compared by content and not by pointer.
  l2.m_pFirstSymbol = new QmDimLineSymbol;
  EXPECT_TRUE(QmDimLinesEqual(l1, l2)) << "equal symbols of their own";
}

// The native lists by version: names, text properties, symbols, stubs.
TEST_F(MarkupFormatTablesTest, NativeLeaderTextListsFollowTheVersion) {
  struct Case {
    uint32_t version;
    std::vector<std::string> order;  // "names", or a kind number
  };
  // Kind 6 is a text property, 7 a leader symbol and 5 a leader stub. The rows lie around the
  // gates that the counts below name: symbols from 4191, names from 4343, stubs from 6185. Between
  // 6190 and 6208 the set stays the same but the names move to the front.
  const Case cases[] = {{4190, {"6"}},
                        {4200, {"6", "7"}},
                        {4343, {"6", "7", "names"}},
                        {6190, {"6", "7", "names", "5"}},
                        {6208, {"names", "6", "7", "5"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.version);
    QmLeaderTextTables t;
    std::vector<QmCstPtr<QmMemoryManageableObject>> hold;
    Fill(t, hold);
    QmSerializationHelper writeData(c.version);
    const Written w = Write(writeData, [&](QmSerialization& s) { EXPECT_EQ(t.WriteNative(s), 1u); });
    // The lists as they stand in the stream.
    QmDeserializationHelper raw(c.version);
    // Walks the stream without the table's own reader, so an error made alike in writing and
    // reading cannot hide. Each list is a count, here 1, and then its entry: at 6208 the values
    // are 1, "Arial", 1, 6, 1, 7, 1, 5.
    ASSERT_EQ(Read(w, raw, [&](QmDeserialization& r) {
                for (const std::string& list : c.order) {
                  uint32_t count = 0, kind = 0;
                  if (!r.ReadUnsignedInteger(&count) || count != 1) return 0;
                  if (list == "names") {
                    QmString name;
                    if (!r.ReadWideString(name) || name.Compare(u"Arial") != 0) return 0;
                  } else if (!r.ReadUnsignedInteger(&kind) || std::to_string(kind) != list) {
                    return 0;
                  }
                }
                return 1;
              }),
              1);
    QmDeserializationHelper readData(c.version);
    QmLeaderTextTables back;
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return back.ReadNative(r); }), 1);
    EXPECT_EQ(back.GetTextPropertiesCount(), 1u);
    // A list the version does not carry comes back empty and is no error: at 4190 the symbol that
    // Fill added is simply left out.
    EXPECT_EQ(back.GetLeaderSymbolCount(), c.version >= 4191 ? 1u : 0u);
    EXPECT_EQ(back.m_aFontNames.size(), c.version >= 4343 ? 1u : 0u);
    EXPECT_EQ(back.GetLeaderStubCount(), c.version >= 6185 ? 1u : 0u);
    // No shortened copy of the stream may pass as a whole table. The lambda makes a new table for
    // each attempt, so nothing from an earlier one remains in it.
    EXPECT_EQ(AcceptedPrefixes(w, c.version,
                               [](QmDeserialization& r) {
                                 QmLeaderTextTables t2;
                                 return t2.ReadNative(r);
                               }),
              0);
  }
  // The PRC form has no version gates.
  QmLeaderTextTables t;
  std::vector<QmCstPtr<QmMemoryManageableObject>> hold;
  Fill(t, hold);
  QmSerializationHelper writeData(8137);
  const Written w = Write(writeData, [&](QmSerialization& s) { EXPECT_EQ(t.WritePRC(s), 1u); });
  QmDeserializationHelper readData(8137);
  QmLeaderTextTables back;
  ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return back.ReadPRC(r); }), 1);
  EXPECT_EQ(back.GetLeaderStubCount() + back.GetLeaderSymbolCount() + back.GetTextPropertiesCount(), 3u);
  ASSERT_EQ(back.m_aFontNames.size(), 1u);
}

// From 5357 a tolerance format carries its class; below it every one is
// simple. An unknown class fails; a list of count 0 empties the column.
TEST_F(MarkupFormatTablesTest, DimensionTablesCarryTheToleranceClass) {
  // The two versions stand on either side of the gate. The same combined format is written in
  // both, and comes back as type 1000638 at 5356 and as 1000639 at 5357.
  for (uint32_t version : {5356u, 5357u}) {
    SCOPED_TRACE(version);
    QmDimensionFormatTables d;
    QmCstPtr<QmCombinateToleranceFormat> combined(new QmCombinateToleranceFormat);
    QmCstPtr<QmDimValueFormat> value(new QmDimValueFormat);
    QmCstPtr<QmDimLineSymbol> symbol(new QmDimLineSymbol);
    d.FindOrAddToleranceFormat(combined.Get());
    d.FindOrAddValueFormat(value.Get());
    d.FindOrAddLineSymbol(symbol.Get());
    QmSerializationHelper writeData(version);
    const Written w = Write(writeData, [&](QmSerialization& s) { EXPECT_EQ(d.Write(s), 1u); });
    QmDeserializationHelper readData(version);
    QmDimensionFormatTables back;
    // The target table already holds a dimension line while the written one has none, which shows
    // that reading replaces a column instead of adding to it.
    QmCstPtr<QmDimLine> stale(new QmDimLine);
    back.FindOrAddDimLine(stale.Get());
    ASSERT_EQ(Read(w, readData, [&](QmDeserialization& r) { return back.Read(r); }), 1);
    // Must stop the test on failure, since the next line dereferences entry 0.
    ASSERT_EQ(back.GetToleranceFormatCount(), 1u);
    EXPECT_EQ(back.GetToleranceFormat(0)->GetType(), version >= 5357 ? 1000639u : 1000638u);
    EXPECT_EQ(back.GetValueFormatCount(), 1u);
    EXPECT_EQ(back.GetLineSymbolCount(), 1u);
    EXPECT_EQ(back.GetDimLineCount(), 0u) << "a list of count 0 empties the column";
    EXPECT_EQ(AcceptedPrefixes(w, version,
                               [](QmDeserialization& r) {
                                 QmDimensionFormatTables t;
                                 return t.Read(r);
                               }),
              0);
  }
  QmSerializationHelper writeData(5357);
  const Written w = Write(writeData, [](QmSerialization& s) {
    // Hand-made lists: the 0 is an empty one, and the 1 announces a single entry, whose class id
    // follows.
    s.WriteUnsignedInteger(0);
    s.WriteUnsignedInteger(1);
    s.WriteTypeId(1000641);  // not a tolerance class
    s.WriteUnsignedInteger(1);
  }, false);
  QmDeserializationHelper readData(5357);
  // The reader is kept in a variable of its own so that its error code can be checked after the
  // failed read.
  gfxtest::Reader r(w, readData);
  QmDimensionFormatTables back;
  EXPECT_EQ(back.Read(r.reader), 0);
  EXPECT_EQ(r.reader.GetError(), 1u);
}

// Without the markup serialization's entries a table with entries is not
// written (error 1) and a stream that lists some is not read; empty
// tables need no entry.
TEST_F(MarkupFormatTablesTest, WithoutContentEntriesOnlyEmptyTablesTravel) {
  // Default services replace the doubles the fixture installed; its destructor still restores the
  // saved ones.
  MarkupFormatStreamServices() = QmMarkupFormatStreamServices();
  QmDimensionFormatTables empty;
  QmSerializationHelper writeData(6000);
  const Written w = Write(writeData, [&](QmSerialization& s) { EXPECT_EQ(empty.Write(s), 1u); });
  QmDeserializationHelper readData(6000);
  QmDimensionFormatTables back;
  EXPECT_EQ(Read(w, readData, [&](QmDeserialization& r) { return back.Read(r); }), 1);

  QmLeaderTextTables t;
  std::vector<QmCstPtr<QmMemoryManageableObject>> hold;
  Fill(t, hold);
  QmSerializationHelper full(6000);
  Write(full, [&](QmSerialization& s) {
    // At 6000 the text property and symbol lists are both in the stream with one entry each, so
    // content has to be written. The refusal shows twice, in the result 0 and in the error kept by
    // the stream.
    EXPECT_EQ(t.WriteNative(s), 0u);
    EXPECT_EQ(s.GetError(), 1u);
  }, false);
}
