// Modeller attributes: text and key titles, typed values, equality and
// copies.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "base/QmString.h"
#include "core/QmAttributeEntry.h"
#include "core/QmModellerAttribute.h"
#include "core/QmSingleModellerAttribute.h"
#include "core/QmWideText.h"

namespace {

// Returns the title as a reader sees it: the text itself for a text title, a name such as "Author"
// for key 4.
QmString Shown(const QmAttributeEntry& e) {
  QmString out;
  return e.GetTitle(out);
}
// Returns the title as text only, which is empty for a key title even though m_sTitle then holds
// the key's digits.
QmString Stored(const QmAttributeEntry& e) {
  QmString out;
  return e.GetTitleString(out);
}

QmModellerAttribute Titled(const char16_t* title) {
  QmModellerAttribute a;
  a.SetTitle(QmString(title));
  return a;
}

TEST(QmAttributeEntry, IdentityAndDefaults) {
  QmAttributeEntry e;
  EXPECT_EQ(e.GetType(), 1001005u);
  EXPECT_STREQ(e.GetClassName(), "QmAttributeEntry");
  EXPECT_TRUE(e.m_sTitle.IsNull());
  EXPECT_FALSE(e.IsTitleKey());
  QmSingleModellerAttribute single;
  // The type number cannot tell a single value from a plain entry.
  EXPECT_EQ(single.GetType(), 1001005u);  // answers as its base
  // A fresh value has no type yet, which -1 stands for; this is not the same as the explicit null
  // type.
  EXPECT_EQ(single.GetValueType(), -1);
  QmModellerAttribute attribute;
  EXPECT_EQ(attribute.GetType(), 1001004u);
  // The depth counts the steps up to the asked type: the entry class is one level above the
  // attribute.
  EXPECT_EQ(attribute.GetKindOfDepth(1001005), 1u);
  EXPECT_EQ(attribute.GetPRCType(), 201u);
}

TEST(QmAttributeEntry, KeyTitles) {
  // Keys are stored as lower-case hexadecimal without a prefix, so 26 becomes "1a" and 19 becomes
  // "13". A key with a known name shows that name; any other shows "Attribute Id" and the key in
  // decimal.
  const struct {
    uint32_t key;
    const char16_t* stored;
    const char16_t* shown;
  } cases[] = {
      {26, u"1a", u"Attribute Id 26"}, {4, u"4", u"Author"},   {2, u"2", u"Title"},
      {19, u"13", u"Security"},       {1, u"1", u"Attribute Id 1"}, {20, u"14", u"Attribute Id 20"},
  };
  for (const auto& c : cases) {
    QmAttributeEntry e;
    e.SetTitleKey(c.key);
    EXPECT_TRUE(e.IsTitleKey());
    EXPECT_TRUE(WideTextEqual(e.m_sTitle.GetText(), c.stored)) << c.key;
    EXPECT_EQ(e.GetTitleKey(), c.key);
    EXPECT_TRUE(WideTextEqual(Shown(e).GetText(), c.shown)) << c.key;
    // The stored title of a key is the empty text.
    EXPECT_TRUE(WideTextEqual(Stored(e).GetText(), u""));
  }
  // A key title that is not hexadecimal reads as key 0.
  QmAttributeEntry bad;
  // The text is set first and then declared to be a key, which is how an entry can end up with
  // digits that do not parse.
  bad.SetTitle(QmString(u"zz"));
  bad.SetTitleIsKey(true);
  EXPECT_EQ(bad.GetTitleKey(), 0u);
  EXPECT_TRUE(WideTextEqual(Shown(bad).GetText(), u"Attribute Id 0"));
  // A text title has key 0 and shows its text.
  QmAttributeEntry text;
  text.SetTitle(QmString(u"2"));
  EXPECT_EQ(text.GetTitleKey(), 0u);
  EXPECT_TRUE(WideTextEqual(Shown(text).GetText(), u"2"));
}

TEST(QmAttributeEntry, SameTitle) {
  QmAttributeEntry key2, text2, otherKey2, nullTitle, emptyTitle, lower, upper;
  key2.SetTitleKey(2);
  otherKey2.SetTitleKey(2);
  text2.SetTitle(QmString(u"2"));
  emptyTitle.SetTitle(QmString(u""));
  lower.SetTitle(QmString(u"name"));
  upper.SetTitle(QmString(u"NAME"));
  EXPECT_TRUE(key2.HasSameTitle(otherKey2));
  // Both titles are stored as "2", so the key flag has to be part of the comparison, and in both
  // directions.
  EXPECT_FALSE(key2.HasSameTitle(text2));
  EXPECT_FALSE(text2.HasSameTitle(key2));
  EXPECT_TRUE(nullTitle.HasSameTitle(QmAttributeEntry()));
  // Null and empty are different titles, though two null titles match.
  EXPECT_FALSE(nullTitle.HasSameTitle(emptyTitle));
  EXPECT_FALSE(lower.HasSameTitle(upper));
}

TEST(QmSingleModellerAttribute, ValuesAndEquality) {
  QmSingleModellerAttribute i1, i2, r1, r2, s1, s2, none1, none2;
  i1.SetInteger(5);
  i2.SetInteger(5);
  r1.SetReal(1.5);
  r2.SetReal(1.5);
  s1.SetString("text");
  s2.SetString("text");
  EXPECT_EQ(i1, i2);
  EXPECT_EQ(r1, r2);
  EXPECT_EQ(s1, s2);
  EXPECT_EQ(none1, none2);
  EXPECT_NE(i1, r1);  // same title, different types
  EXPECT_NE(r1, s1);
  i2.SetInteger(6);
  EXPECT_NE(i1, i2);
  s2.SetString("Text");
  EXPECT_NE(s1, s2);
  QmSingleModellerAttribute nullString;
  nullString.SetString(nullptr);
  EXPECT_EQ(nullString.GetValueType(), kQmAttributeString);
  // A null string still has the string type, so two null strings are equal but none equals a
  // string with text.
  EXPECT_NE(nullString, s1);
  EXPECT_EQ(nullString, QmSingleModellerAttribute(static_cast<const char*>(nullptr)));
  QmSingleModellerAttribute nan1, nan2;
  // Reals are compared as numbers, and NaN is unequal to everything, itself included. Code that
  // looks for such a value by equality will not find it.
  nan1.SetReal(std::numeric_limits<double>::quiet_NaN());
  nan2.SetReal(std::numeric_limits<double>::quiet_NaN());
  EXPECT_NE(nan1, nan2);
  // A different title makes values unequal.
  QmSingleModellerAttribute titled;
  titled.SetInteger(5);
  titled.SetTitle(QmString(u"t"));
  EXPECT_NE(titled, i1);
}

TEST(QmSingleModellerAttribute, StringsAreOwnedCopies) {
  char buffer[] = "abc";
  QmSingleModellerAttribute s;
  s.SetString(buffer);
  buffer[0] = 'x';
  EXPECT_STREQ(s.GetString(), "abc");
  // Setting its own buffer again keeps it intact.
  const char* own = s.GetString();
  // The argument is the buffer the value already owns. Releasing it before copying would read
  // freed memory, so the address must come out unchanged.
  s.SetString(own);
  EXPECT_EQ(s.GetString(), own);
  EXPECT_STREQ(s.GetString(), "abc");
  // Copies and assignments duplicate the string; overwriting frees it.
  QmSingleModellerAttribute copy(s);
  EXPECT_NE(copy.GetString(), s.GetString());
  QmSingleModellerAttribute assigned;
  assigned.SetString("old");
  assigned = s;
  EXPECT_STREQ(assigned.GetString(), "abc");
  // A change of type gives up the string, and GetString answers null for a value that is not a
  // string.
  assigned.SetInteger(1);
  EXPECT_EQ(assigned.GetString(), nullptr);
  assigned = assigned;
  EXPECT_EQ(assigned.GetInteger(), 1);
}

TEST(QmSingleModellerAttribute, UnitsNeedASessionTable) {
  QmSingleModellerAttribute r;
  r.SetReal(2.0);
  // The variable starts at 1 to show that a refused call still writes to it, leaving kQmNoUnit
  // behind.
  uint16_t unit = 1;
  EXPECT_FALSE(r.GetUnit(unit));
  EXPECT_EQ(unit, kQmNoUnit);
  // Without a session every index is refused.
  r.SetUnit(0);
  EXPECT_FALSE(r.GetUnit(unit));
  // With a session table of 3 units, indices below 3 are kept.
  const QmSessionUnitCountFunction registered = GetSessionUnitCountFunction();
  // The count function is shared by the whole process. Replacing it imitates a session with three
  // units, and the saved one is put back below so that other tests are not affected.
  SetSessionUnitCountFunction([]() -> int64_t { return 3; });
  r.SetUnit(2);
  EXPECT_TRUE(r.GetUnit(unit));
  EXPECT_EQ(unit, 2);
  // Index 3 equals the count and is refused, and the unit 2 set before does not survive the
  // attempt.
  r.SetUnit(3);
  EXPECT_FALSE(r.GetUnit(unit));
  SetSessionUnitCountFunction(registered);
  // Units take no part in equality.
  QmSingleModellerAttribute a, b;
  a.SetReal(1.0);
  b.SetReal(1.0);
  // The field is written directly, because SetUnit would check the index against the session's
  // table.
  b.m_usUnit = 4;
  EXPECT_EQ(a, b);
}

TEST(QmModellerAttribute, ValuesTitlesAndEquality) {
  QmModellerAttribute a = Titled(u"Mass");
  a.AddInteger(1);
  a.AddReal(2.5);
  a.AddString("three");
  a.AddTime(4, 1);
  ASSERT_EQ(a.GetValueCount(), 4u);
  EXPECT_EQ(a.GetValue(0).GetValueType(), kQmAttributeInteger);
  EXPECT_EQ(a.GetValue(1).GetReal(), 2.5);
  uint16_t unit = 0;
  EXPECT_FALSE(a.GetValue(1).GetUnit(unit));  // no unit pointer: none
  EXPECT_STREQ(a.GetValue(2).GetString(), "three");
  EXPECT_EQ(a.GetValue(3).GetTime(), 4u);
  EXPECT_TRUE(a.GetValue(0).m_sTitle.IsNull());
  // Four values make 0 to 3 the valid indices; one past the end throws instead of returning a
  // value.
  EXPECT_THROW(a.GetValue(4), QmStrongAssertFailed);

  QmModellerAttribute same(a);
  EXPECT_EQ(same, a);
  // The source grew in steps and has room for 5, but the copy allocates just the 4 it needs.
  EXPECT_EQ(same.m_aValues.GetCapacity(), 4u);  // exactly the count
  // Comparing the addresses shows that a copied title refers to the same text buffer, unlike
  // string values, which are duplicated.
  EXPECT_EQ(same.m_sTitle.GetText(), a.m_sTitle.GetText());  // shared
  same.AddInteger(5);
  EXPECT_NE(same, a);

  QmModellerAttribute key;
  key.SetTitleKey(2);
  QmModellerAttribute text2 = Titled(u"2");
  EXPECT_NE(key, text2);

  QmModellerAttribute assigned = Titled(u"x");
  // Ten values fill a capacity of 10 exactly, which gives the assignment below storage larger than
  // its 4 values need.
  for (int i = 0; i < 10; ++i) assigned.AddInteger(i);
  assigned = a;
  EXPECT_EQ(assigned, a);
  EXPECT_EQ(assigned.m_aValues.GetCapacity(), 10u);  // big enough: kept
  assigned = QmModellerAttribute();
  EXPECT_EQ(assigned.GetValueCount(), 0u);
  // Assigning from an attribute that never allocated drops the target's storage too, instead of
  // keeping the 10 places for reuse.
  EXPECT_EQ(assigned.m_aValues.GetCapacity(), 0u);  // source without storage
}

TEST(QmModellerAttribute, GrowthFollowsTheKernelRule) {
  QmModellerAttribute a;
  // Storage grows by five places whenever it is full: the first value allocates 5, the sixth
  // raises it to 10 and the eleventh to 15.
  const uint32_t expected[] = {5, 5, 5, 5, 5, 10, 10, 10, 10, 10, 15};
  for (uint32_t i = 0; i < 11; ++i) {
    a.AddInteger(static_cast<int32_t>(i));
    EXPECT_EQ(a.m_aValues.GetCapacity(), expected[i]) << i;
  }
  a.Resize(20);
  EXPECT_EQ(a.m_aValues.GetCapacity(), 20u);
  // The larger storage must still hold the values added before, so the last of the eleven is read
  // back.
  EXPECT_EQ(a.GetValue(10).GetInteger(), 10);
  // Resizing below the count cuts the values off but keeps the storage, so the capacity stays at
  // 20.
  a.Resize(2);
  EXPECT_EQ(a.GetValueCount(), 2u);
  EXPECT_EQ(a.m_aValues.GetCapacity(), 20u);
}

}  // namespace
