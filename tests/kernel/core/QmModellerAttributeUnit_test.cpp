// Attribute units and their symbols, the lookup of attributes by title,
// the printed form of attributes and the calendar text of time values.
#include "core/QmModellerAttributeUnit.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/QmCountedArrays.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeText.h"
#include "core/QmSingleModellerAttribute.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"

namespace {

std::u16string Text(const QmString& s) { return s.IsNull() ? u"<null>" : std::u16string(s.GetText()); }

struct Basic {
  int32_t id;
  double factor;
  int8_t exponent;
};

// Builds a unit from the given basic units and returns its symbol, checking on the way that the
// name comes back unchanged. EXPECT is used because ASSERT cannot appear in a function that
// returns a value.
std::u16string SymbolOf(std::initializer_list<Basic> basics) {
  QmModellerAttributeUnit unit;
  unit.m_sName = QmString(u"unit");
  for (const Basic& b : basics) unit.AddBasicUnit(b.id, b.factor, QmString(u""), b.exponent);
  QmString name, symbol;
  unit.GetSymbols(name, symbol);
  EXPECT_EQ(Text(name), u"unit");
  return Text(symbol);
}

TEST(QmModellerAttributeUnit, Symbols) {
  // In the third row, id 10 with factor 1000 gives "kg", id 21 gives "m" after a "-", and id 29
  // with exponent -2 gives "/s2", the slash replacing the separator. Exponent 1 is left out, but
  // -1 is written as "/m1" and 0 as "s0". The factor picks the prefix: 0.001 turns "m" into "mm".
  const struct {
    std::vector<Basic> basics;
    std::u16string symbol;
  } cases[] = {
      {{{21, 1.0, 1}}, u"m"},
      {{{21, 1.0, -1}}, u"/m1"},
      {{{10, 1000.0, 1}, {21, 1.0, 1}, {29, 1.0, -2}}, u"kg-m/s2"},
      {{{29, 1.0, 0}}, u"s0"},
      {{{29, 1.0, -1}}, u"/s1"},
      {{{40, 1000.0, 1}}, u""},              // not in the table
      {{{40, 1.0, 1}, {21, 0.001, 2}}, u"mm2"},  // skipped units add no separator
      {{{21, 1e-6, 1}}, u"\u00B5m"},
      {{{18, 0.1, 1}, {18, 0.01, 1}, {18, 10.0, 1}, {21, 100.0, 3}}, u"dL-cL-daL-hm3"},
      {{{21, 2.0, 1}}, u"m"},                 // no prefix for other factors
      {{{5, 1.0, 1}, {4, 1.0, 1}}, u"\u02DA" u"C-A s"},
      {{{0, 1.0, 1}, {36, 1.0, 1}}, u"Wb"},  // id 0 adds nothing, not even a separator
  };
  for (const auto& c : cases) {
    QmModellerAttributeUnit unit;
    for (const Basic& b : c.basics) unit.AddBasicUnit(b.id, b.factor, QmString(u""), b.exponent);
    QmString name, symbol;
    unit.GetSymbols(name, symbol);
    EXPECT_EQ(Text(symbol), c.symbol);
  }
  EXPECT_EQ(SymbolOf({}), u"");
  // An id without a symbol gives a null pointer, so callers have to check before building a string
  // from the result, as the next line does for an id known to have one.
  EXPECT_EQ(GetPhysicalUnitSymbol(37), nullptr);
  EXPECT_EQ(std::u16string(GetPhysicalUnitSymbol(9)), u"gal US");
}

TEST(QmModellerAttributeUnit, BasicUnitsEqualityAndStream) {
  QmModellerAttributeUnit a;
  a.m_sName = QmString(u"N/mm2");
  a.m_sSecondText = QmString(u"pressure");
  a.m_dValue = 2.5;
  a.m_bFlag = true;
  a.AddBasicUnit(24, 1.0, QmString(u"newton"), 1);
  a.AddBasicUnit(21, 0.001, QmString(u"millimetre"), -2);
  EXPECT_EQ(a.GetNumberOfBasicUnits(), 2u);
  int32_t id = 0;
  double factor = 0;
  int8_t exponent = 0;
  QmString name;
  EXPECT_TRUE(a.GetBasicUnit(1, id, factor, exponent, name));
  EXPECT_EQ(id, 21);
  EXPECT_EQ(factor, 0.001);
  EXPECT_EQ(exponent, -2);
  EXPECT_EQ(Text(name), u"millimetre");
  // Two basic units were added, so index 2 is the first one out of range; it is refused through
  // the return value, without an exception.
  EXPECT_FALSE(a.GetBasicUnit(2, id, factor, exponent, name));
  EXPECT_FALSE(a.GetSecondFlag());
  EXPECT_EQ(a.GetPRCType(), 209u);

  QmModellerAttributeUnit b(a);
  EXPECT_EQ(a, b);
  b.m_bSecondFlag = true;  // not compared
  EXPECT_EQ(a, b);
  // The exponent was 1. Changing it in the copy must leave the original alone: if both shared one
  // array, they would still compare equal.
  b.m_aBasicUnits[0].m_cExponent = 2;
  EXPECT_NE(a, b);

  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer(&out);
    EXPECT_EQ(a.SerializePRC(writer), 0u);
    // The flush pushes out what the writer still holds back, so the vector is complete before it
    // is read.
    writer.Flush();
  }
  QmgMemoryInputStream readerInput(bytes.data(), bytes.size());
  QmDeserialization reader(&readerInput, 0, false);
  QmModellerAttributeUnit read;
  // The flag is set to the opposite of the written unit's value, so a read that touched it would
  // be caught below.
  read.m_bSecondFlag = true;
  EXPECT_EQ(read.DeserializePRC(reader), 0u);
  EXPECT_EQ(read, a);
  EXPECT_TRUE(read.GetSecondFlag());  // not carried by the stream

  // Half of the bytes make the input end inside the record. The failure shows twice, in the
  // returned code and in the reader's error state.
  QmgMemoryInputStream cutInput(bytes.data(), bytes.size() / 2);
  QmDeserialization cut(&cutInput, 0, false);
  QmModellerAttributeUnit partial;
  EXPECT_NE(partial.DeserializePRC(cut), 0u);
  EXPECT_TRUE(cut.HasError());
}

// The text title "2" and key 2 are both stored as the text "2", and only the key flag separates
// them. The text comes first in the array, so a search that ignored the flag would return 0 for
// the key.
TEST(QmModellerAttribute, FindByTitle) {
  QmObjectArray<QmModellerAttribute> attributes;
  QmModellerAttribute text2, key2, mass;
  text2.SetTitle(QmString(u"2"));
  key2.SetTitleKey(2);
  mass.SetTitle(QmString(u"Mass"));
  attributes.Append(text2);
  attributes.Append(key2);
  attributes.Append(mass);
  QmModellerAttribute probe;
  probe.SetTitleKey(2);
  EXPECT_EQ(QmAttributeEntry::FindAttributeByTitle(attributes, probe), 1u);  // the key, not the text "2"
  probe.SetTitle(QmString(u"2"));
  EXPECT_EQ(QmAttributeEntry::FindAttributeByTitle(attributes, probe), 0u);
  probe.SetTitle(QmString(u"mass"));
  // The comparison is sensitive to case, so "mass" does not find "Mass"; 0xFFFFFFFF is the answer
  // for no match.
  EXPECT_EQ(QmAttributeEntry::FindAttributeByTitle(attributes, probe), 0xFFFFFFFFu);
}

// "1a" reads as 1 * 16 + 10 = 26. Leading blanks and a 0x prefix are skipped, and scanning stops
// at the first character that is no hexadecimal digit, so "1g" gives 1. Without digits the key is
// 0. Nine digits overflow: 0x123456789 keeps its low 32 bits, 0x23456789.
TEST(QmAttributeEntry, KeyTitlesAreScannedAsHexadecimal) {
  const struct {
    const char16_t* title;
    uint32_t key;
  } cases[] = {
      {u"1a", 26}, {u"  0x1A", 26}, {u"1g", 1}, {u"\u00E9", 0}, {u"", 0}, {u"123456789", 0x23456789},
  };
  for (const auto& c : cases) {
    QmAttributeEntry entry;
    entry.SetTitle(QmString(c.title));
    // The flag has to follow SetTitle, because setting a text title makes the entry a text title
    // again.
    entry.SetTitleIsKey(true);
    EXPECT_EQ(entry.GetTitleKey(), c.key);
  }
}

TEST(QmModellerAttribute, PrintedForm) {
  QmModellerAttribute attribute;
  attribute.SetTitleKey(4);
  attribute.AddInteger(-3);
  attribute.AddReal(2.5);
  attribute.AddTime(86400);
  attribute.AddString("Zo\xC3\xA9");
  attribute.AddString(nullptr);
  QmSingleModellerAttribute titled;
  // This title is UTF-16 and must come out as the UTF-8 bytes C3 A9, while the string value added
  // above already holds those bytes and is printed as it is.
  titled.SetTitle(QmString(u"Part \u00E9"));
  titled.SetValueType(kQmAttributeNull);
  attribute.m_aValues.Append(titled);
  std::ostringstream out;
  out << attribute;
  // Key 4 is printed by its readable name, a value gets a title line only if it has a title, a
  // null string leaves nothing after its type, and a blank line closes the attribute.
  EXPECT_EQ(out.str(),
            "ModellerAttribute Title: Author\n"
            "Value: (int)-3\n"
            "Value: (real)2.5\n"
            "Value: (time)86400\n"
            "Value: (string)Zo\xC3\xA9\n"
            "Value: (string)\n"
            "Title: Part \xC3\xA9\n"
            "Value: null\n"
            "\n");

  QmSingleModellerAttribute untyped;
  std::ostringstream single;
  single << untyped;
  // A value that was never given a type prints nothing after the label, whereas the explicit null
  // type prints "null".
  EXPECT_EQ(single.str(), "Value: \n");
}

TEST(QmModellerAttribute, TimeText) {
  QmSingleModellerAttribute time;
  time.SetTime(0);
  QmString text;
  EXPECT_TRUE(GetTimeText(time, text));
  // The value counts seconds from the start of 1970 in UTC. The text has the asctime form, with
  // the day padded to two places and a newline at the end.
  EXPECT_EQ(Text(text), u"Thu Jan  1 00:00:00 1970\n");
  time.SetTime(1000000000);
  EXPECT_TRUE(GetTimeText(time, text));
  EXPECT_EQ(Text(text), u"Sun Sep  9 01:46:40 2001\n");
  // The largest 32-bit value must be taken as unsigned: 4294967295 seconds end in 2106, while a
  // signed reading would be -1, one second before 1970.
  time.SetTime(0xFFFFFFFFu);
  EXPECT_TRUE(GetTimeText(time, text));
  EXPECT_EQ(Text(text), u"Sun Feb  7 06:28:15 2106\n");
  QmSingleModellerAttribute integer;
  integer.SetInteger(5);
  EXPECT_FALSE(GetTimeText(integer, text));
  // A value of another type fails and also empties the output, so the date from the previous call
  // does not linger.
  EXPECT_EQ(Text(text), u"");
}

TEST(QmModellerAttributeUnit, RealValuesReferToTheSessionsUnitTable) {
  QmSingleModellerAttribute value;
  value.SetReal(1.0);
  value.SetUnit(0);
  uint16_t unit = 0;
  EXPECT_FALSE(value.GetUnit(unit));  // no session
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  {
    QmArrayBase<QmMemoryManageableObject*>* units = GetGlobalSession()->GetModellerAttributeUnits();
    ASSERT_NE(units, nullptr);
    ASSERT_EQ(units->m_uiCount, 0u);
    value.SetUnit(0);
    EXPECT_FALSE(value.GetUnit(unit));  // an empty table
    // The table is filled by hand: storage and capacity, then the two units, and the count last.
    // Indices 0 and 1 are valid from then on.
    units->m_pData = NewOwnedPtrBlock<QmMemoryManageableObject>(2);
    units->m_uiCapacity = 2;
    units->m_pData[0] = new QmModellerAttributeUnit;
    units->m_pData[1] = new QmModellerAttributeUnit;
    units->m_uiCount = 2;
    QmModellerAttribute attribute;
    const uint16_t second = 1, third = 2;
    // Index 1 lies below the count of 2 and is kept, index 2 equals the count and is refused, and
    // a real added without a unit pointer has none.
    attribute.AddReal(2.0, &second);
    attribute.AddReal(3.0, &third);
    attribute.AddReal(4.0);
    EXPECT_TRUE(attribute.GetValue(0).GetUnit(unit));
    EXPECT_EQ(unit, 1);
    EXPECT_FALSE(attribute.GetValue(1).GetUnit(unit));
    EXPECT_FALSE(attribute.GetValue(2).GetUnit(unit));
  }
  // The attribute and the borrowed table pointer belong to the inner block, so both are gone
  // before the session is shut down.
  StopKernel();
}

}  // namespace
