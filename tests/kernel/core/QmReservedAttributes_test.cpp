// Reserved attributes: typed additional data from attributes after a PRC
// read, and back before a write.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/QmString.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmPointerAttribute.h"
#include "core/QmReservedAttributes.h"
#include "core/ZrParsedData.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "qmkgeom/QmgCountedPtr.h"

namespace {

// Every other helper builds on this one: a text title first, then the values in the order they are
// added. That order matters, because the typed conversion tells fitting attributes from misfits by
// number and kind of values.
QmModellerAttribute Titled(const char16_t* title) {
  QmModellerAttribute a;
  a.SetTitle(QmString(title));
  return a;
}
// Three reals is the shape that the titles of kinds 10500 to 10503 need. With a title outside that
// set, or with the same title in other letter case, the attribute stays an attribute.
QmModellerAttribute Reals(const char16_t* title, double x, double y, double z) {
  QmModellerAttribute a = Titled(title);
  a.AddReal(x);
  a.AddReal(y);
  a.AddReal(z);
  return a;
}
QmModellerAttribute Integer(const char16_t* title, int32_t v) {
  QmModellerAttribute a = Titled(title);
  a.AddInteger(v);
  return a;
}
// The five values stand in a fixed order: identifier, size, text, read position, value. The same
// helper supplies the input of the conversion and the expected result of the export, so changing
// the order here changes both sides of the round trip.
QmModellerAttribute ParsedData(int32_t id, int32_t size, const char* text, int32_t position, double value) {
  QmModellerAttribute a = Titled(u"__PRC_RESERVED_ATTRIBUTE_ParsedData");
  a.AddInteger(id);
  a.AddInteger(size);
  a.AddString(text);
  a.AddInteger(position);
  a.AddReal(value);
  return a;
}

// Returns null both for a missing entry and for an entry of another class, so a caller's ASSERT_NE
// stops the test before a wrongly cast pointer is used. The class test has to come before the
// static_cast, which checks nothing itself.
const QmgAdditionalDataBaseTypes* BaseTypes(const QmgArrayOfAdditionalData& data, uint32_t i) {
  const QmgAdditionalData* entry = data.GetAt(i);
  return entry && entry->IsKindOf(kQmgTypeAdditionalDataBaseTypes)
             ? static_cast<const QmgAdditionalDataBaseTypes*>(entry)
             : nullptr;
}

// Each row is converted alone into an empty target, so entry 0 can only stem from that row. The
// three counts also show that a value lands in one array and leaves the other two empty.
TEST(QmReservedAttributes, FittingAttributesBecomeTypedData) {
  const struct {
    QmModellerAttribute attribute;
    uint32_t kind;
    uint32_t integers, reals, bytes;
  } cases[] = {
      {Integer(u"__PRC_RESERVED_ATTRIBUTE_VIEW_FLAGS", 7), 10505, 1, 0, 0},
      {Reals(u"Inertia Moments", 1, 2, 3), 10503, 0, 3, 0},
      {Reals(u"Inertia Products", 1, 2, 3), 10502, 0, 3, 0},
      {Reals(u"Centroid", 1, 2, 3), 10501, 0, 3, 0},
      {Reals(u"Physical Properties", 1, 2, 3), 10500, 0, 3, 0},
      {Integer(u"__PRC_RESERVED_ATTRIBUTE_CADColorIndex", 12), 10600, 1, 0, 0},
  };
  for (const auto& c : cases) {
    QmArrayOfModellerAttributes read;
    read.Append(c.attribute);
    QmgArrayOfAdditionalData target;
    ConvertReservedAttributes(read, target);
    ASSERT_EQ(target.GetCount(), 1u) << c.kind;
    const QmgAdditionalDataBaseTypes* entry = BaseTypes(target, 0);
    ASSERT_NE(entry, nullptr) << c.kind;
    EXPECT_EQ(entry->GetKind(), c.kind);
    EXPECT_EQ(entry->m_ucCloneFlag, 1);
    EXPECT_EQ(entry->m_ucWrittenFlag, 1);
    EXPECT_EQ(entry->m_aiIntegers.Count(), c.integers);
    EXPECT_EQ(entry->m_adDoubles.Count(), c.reals);
    EXPECT_EQ(entry->m_acCharacters.Count(), c.bytes);
    // Only the rows with three reals have an index 2. Reals(title, 1, 2, 3) must give 3.0 there,
    // which shows that the values keep their order.
    if (c.reals == 3) {
      EXPECT_EQ(entry->m_adDoubles[2], 3.0);
    }
  }
}

// Each attribute misses the conversion for a reason of its own: wrong value type, too few values,
// lower-case title, title given as a key, null string, unreserved title, negative size. None may
// be dropped; all come back together in one attribute entry.
TEST(QmReservedAttributes, MisfitsAndOtherTitlesStayAttributes) {
  QmModellerAttribute threeIntegers = Titled(u"Centroid");
  for (int i = 0; i < 3; ++i) threeIntegers.AddInteger(i);
  QmModellerAttribute twoReals = Titled(u"Centroid");
  twoReals.AddReal(1);
  twoReals.AddReal(2);
  // This title is the number 2 and not a text, so it cannot match a reserved title, whatever
  // values follow.
  QmModellerAttribute keyTitle;
  keyTitle.SetTitleKey(2);
  keyTitle.AddInteger(1);
  QmModellerAttribute nullString = Titled(u"__PRC_RESERVED_ATTRIBUTE_PersistentID");
  nullString.AddString(nullptr);
  const QmModellerAttribute cases[] = {
      threeIntegers, twoReals, Reals(u"centroid", 1, 2, 3), keyTitle, nullString,
      Integer(u"Colour", 3), ParsedData(1, -1, "x", 0, 0.0),
  };
  QmArrayOfModellerAttributes read;
  for (const auto& a : cases) read.Append(a);
  QmgArrayOfAdditionalData target;
  ConvertReservedAttributes(read, target);
  ASSERT_EQ(target.GetCount(), 1u);
  auto* remainder = static_cast<QmArrayOfModellerAttributes*>(target.GetAt(0));
  ASSERT_TRUE(remainder->IsKindOf(1001002));
  ASSERT_EQ(remainder->GetCount(), std::size(cases));
  // The remainder keeps the reading order, so remainder i must equal case i. A conversion that
  // regrouped the leftovers would fail here even with the right count.
  for (uint32_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(remainder->GetAt(i), cases[i]) << i;
}

// Leftovers go into the attribute entry the target already has, and typed entries are appended
// behind it. Here one old attribute plus two leftovers make three in the entry, while the centroid
// becomes the target's second entry.
TEST(QmReservedAttributes, RemainderJoinsAnExistingAttributeEntry) {
  QmgArrayOfAdditionalData target;
  // The test holds its own reference, so it can compare the pointer later and prove that the very
  // same object was extended and not replaced.
  QmgCountedPtr<QmArrayOfModellerAttributes> existing(new QmArrayOfModellerAttributes);
  existing->Append(Integer(u"old", 1));
  target.Add(existing.Get());
  QmArrayOfModellerAttributes read;
  read.Append(Integer(u"old", 1));  // appended without equality test
  read.Append(Reals(u"Centroid", 1, 2, 3));
  read.Append(Integer(u"new", 2));
  ConvertReservedAttributes(read, target);
  ASSERT_EQ(target.GetCount(), 2u);
  EXPECT_EQ(target.GetAt(0), existing.Get());
  ASSERT_EQ(existing->GetCount(), 3u);
  // Index 0 is the attribute that was there before, index 1 its equal from the read, index 2 the
  // new one.
  EXPECT_EQ(existing->GetAt(2), Integer(u"new", 2));
  EXPECT_EQ(target.GetAt(1)->GetKind(), 10501u);
  // Nothing left over: no attribute entry is added.
  QmgArrayOfAdditionalData onlyTyped;
  QmArrayOfModellerAttributes reserved;
  reserved.Append(Reals(u"Centroid", 1, 2, 3));
  ConvertReservedAttributes(reserved, onlyTyped);
  EXPECT_EQ(onlyTyped.GetCount(), 1u);
}

// The bytes are the characters of the text without its terminating zero: "pid-1" gives a count of
// 5, which is why memcmp with a length is used and not a string comparison.
TEST(QmReservedAttributes, PersistentIdTextBecomesBytes) {
  QmModellerAttribute a = Titled(u"__PRC_RESERVED_ATTRIBUTE_PersistentID");
  a.AddString("pid-1");
  QmArrayOfModellerAttributes read;
  read.Append(a);
  QmgArrayOfAdditionalData target;
  ConvertReservedAttributes(read, target);
  const QmgAdditionalDataBaseTypes* entry = BaseTypes(target, 0);
  ASSERT_NE(entry, nullptr);
  EXPECT_EQ(entry->GetKind(), 202u);
  ASSERT_EQ(entry->m_acCharacters.Count(), 5u);
  EXPECT_EQ(std::memcmp(entry->m_acCharacters.Data(), "pid-1", 5), 0);
}

// Reading wraps a ZrParsedData in a pointer attribute of kind 2013; exporting that entry must give
// an attribute equal to the one that was read, in all five values.
TEST(QmReservedAttributes, ParsedDataTravelsBothWays) {
  QmArrayOfModellerAttributes read;
  read.Append(ParsedData(42, 5, "hello", 2, 0.5));
  QmgArrayOfAdditionalData target;
  ConvertReservedAttributes(read, target);
  ASSERT_EQ(target.GetCount(), 1u);
  const QmgAdditionalData* entry = target.GetAt(0);
  // This class check is what permits the static_cast to QmPointerAttribute below. The object it
  // holds is then cast dynamically, so another class shows up as null.
  ASSERT_TRUE(entry->IsKindOf(1000042));
  EXPECT_EQ(entry->GetKind(), 2013u);
  EXPECT_EQ(entry->m_ucCloneFlag, 1);
  EXPECT_EQ(entry->m_ucWrittenFlag, 1);
  auto* data = dynamic_cast<ZrParsedData*>(static_cast<const QmPointerAttribute*>(entry)->GetObject());
  ASSERT_NE(data, nullptr);
  // Conversion has a side effect beyond the target: the object just made becomes the current
  // parsed data.
  EXPECT_EQ(GetCurrentParsedData(), data);
  EXPECT_EQ(data->m_uiIdentifier, 42u);
  EXPECT_EQ(data->m_uiSize, 5u);
  EXPECT_EQ(std::memcmp(data->m_pBuffer, "hello", 5), 0);
  EXPECT_EQ(data->m_uiReadPosition, 2u);
  EXPECT_EQ(data->m_dValue, 0.5);

  QmArrayOfModellerAttributes written;
  // The result 1 means the entry was handled, and the attribute is appended to the array passed
  // in.
  EXPECT_EQ(ExportReservedAttribute(written, entry), 1);
  ASSERT_EQ(written.GetCount(), 1u);
  EXPECT_EQ(written.GetAt(0), ParsedData(42, 5, "hello", 2, 0.5));
}

TEST(QmReservedAttributes, ParsedDataLongerThanItsTextIsZeroFilled) {
  // An announced size beyond the text never reads past the text.
  QmArrayOfModellerAttributes read;
  read.Append(ParsedData(1, 100, "ab", 0, 0.0));
  QmgArrayOfAdditionalData target;
  ConvertReservedAttributes(read, target);
  auto* data = dynamic_cast<ZrParsedData*>(static_cast<QmPointerAttribute*>(target.GetAt(0))->GetObject());
  ASSERT_NE(data, nullptr);
  // The announced size is kept although the text has only two characters. Bytes 0 and 1 hold "ab",
  // everything from index 2 on is zero, and index 100, one past the size, is readable and zero
  // too.
  EXPECT_EQ(data->m_uiSize, 100u);
  EXPECT_EQ(data->m_pBuffer[0], 'a');
  EXPECT_EQ(data->m_pBuffer[2], 0);
  EXPECT_EQ(data->m_pBuffer[100], 0);
}

// Parsed data travels as a text with a 32-bit size and position; what the
// reader gets back (the text, zeros after it) must be what was written,
// else the export is refused and traced rather than losing bytes.
TEST(QmReservedAttributes, ParsedDataIsExportedOnlyWhenItComesBackWhole) {
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    uint64_t size;  // the size recorded (above the buffer's for the refused huge size)
    uint64_t position;
    bool exported;
  };
  // {'a', 0, 0} survives because the text "a" with size 3 is filled up with two zeros on reading.
  // {1, 0, 2} does not: the text ends at the first 0, so the 2 would be lost. 0x80000000 is one
  // more than the largest signed 32-bit integer, the type in which size and position travel.
  const Case cases[] = {
      {"plain text", {'a', 'b', 'c'}, 3, 1, true},
      {"zeros at the end", {'a', 0, 0}, 3, 0, true},
      {"all zeros", {0, 0}, 2, 0, true},
      {"empty", {}, 0, 0, true},
      {"a byte after a 0", {1, 0, 2}, 3, 0, false},
      {"size beyond 32 bits", {'a'}, 0x80000000ull, 0, false},
      {"position beyond 32 bits", {'a'}, 1, 0x80000000ull, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmgCountedPtr<ZrParsedData> data(new ZrParsedData);
    // The extra byte keeps the allocation non-empty in the "empty" case and leaves a zero behind
    // the last data byte.
    auto* buffer = static_cast<uint8_t*>(std::calloc(c.bytes.size() + 1, 1));
    ASSERT_NE(buffer, nullptr);
    // An empty vector may return a null data pointer, which memcpy must not be given even for zero
    // bytes.
    if (!c.bytes.empty()) std::memcpy(buffer, c.bytes.data(), c.bytes.size());
    data->AdoptBuffer(buffer, c.bytes.size(), c.bytes.size() + 1);
    // As a signed 32-bit integer this identifier is -16, so the round trip also shows that values
    // above the signed range come back unchanged.
    data->m_uiIdentifier = 0xFFFFFFF0u;
    QmgCountedPtr<QmPointerAttribute> entry(new QmPointerAttribute(2013, data.Get(), 1, 1));
    // The recorded size is replaced for the export only. It is put back right afterwards so that
    // the object again describes the buffer it really holds before anything else uses it.
    const uint64_t realSize = data->m_uiSize;
    data->m_uiSize = c.size;  // a refused export reads no byte past the buffer
    data->m_uiReadPosition = c.position;
    QmArrayOfModellerAttributes written;
    // The trace is shared by the whole process, so it is emptied here for the counts below to
    // belong to this one export.
    QmKGeomClearTrace();
    ASSERT_EQ(ExportReservedAttribute(written, entry.Get()), c.exported ? 1 : 0);
    data->m_uiSize = realSize;
    if (!c.exported) {
      // A refusal appends nothing, not even a partial attribute, and leaves exactly one trace
      // entry.
      EXPECT_EQ(written.GetCount(), 0u);
      EXPECT_EQ(QmKGeomTraceCount(), 1u);
      continue;
    }
    EXPECT_EQ(QmKGeomTraceCount(), 0u);
    QmgArrayOfAdditionalData target;
    ConvertReservedAttributes(written, target);
    ASSERT_EQ(target.GetCount(), 1u);
    auto* back = dynamic_cast<ZrParsedData*>(static_cast<QmPointerAttribute*>(target.GetAt(0))->GetObject());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->m_uiIdentifier, 0xFFFFFFF0u);
    ASSERT_EQ(back->m_uiSize, c.size);
    EXPECT_EQ(back->m_uiReadPosition, c.position);
    // In the exported rows the size equals the number of bytes listed, so the index stays inside
    // c.bytes.
    for (uint64_t i = 0; i < c.size; ++i) EXPECT_EQ(back->m_pBuffer[i], c.bytes[i]) << i;
  }
  // The last rows are refusals, so an entry is still in the trace; it must not reach the tests
  // that follow.
  QmKGeomClearTrace();
}

// Starts from typed entries instead of attributes, so the title written by the export has to be
// one that the conversion recognises for the same kind.
TEST(QmReservedAttributes, ExportedTypedDataConvertsBack) {
  const struct {
    uint32_t kind;
    const char16_t* title;
    bool reals;
  } cases[] = {
      {10500, u"Physical Properties", true}, {10501, u"Centroid", true},
      {10502, u"Inertia Products", true},    {10503, u"Inertia Moments", true},
      {10505, u"__PRC_RESERVED_ATTRIBUTE_VIEW_FLAGS", false},
      {10600, u"__PRC_RESERVED_ATTRIBUTE_CADColorIndex", false},
  };
  for (const auto& c : cases) {
    QmgCountedPtr<QmgAdditionalDataBaseTypes> entry(new QmgAdditionalDataBaseTypes(c.kind, 1, 1));
    if (c.reals) {
      entry->m_adDoubles.Append(1.25);
      entry->m_adDoubles.Append(-2.5);
      // 1e300 lies far beyond the range of a float, so a detour through single precision anywhere
      // on the way would be noticed.
      entry->m_adDoubles.Append(1e300);
    } else {
      entry->m_aiIntegers.Append(-7);
    }
    QmArrayOfModellerAttributes written;
    ASSERT_EQ(ExportReservedAttribute(written, entry.Get()), 1) << c.kind;
    ASSERT_EQ(written.GetCount(), 1u);
    QmString title;
    EXPECT_EQ(written.GetAt(0).GetTitle(title).Compare(c.title), 0);
    // The title must be a text, since an attribute titled by a key is never converted back.
    EXPECT_FALSE(written.GetAt(0).IsTitleKey());

    QmgArrayOfAdditionalData back;
    ConvertReservedAttributes(written, back);
    const QmgAdditionalDataBaseTypes* again = BaseTypes(back, 0);
    ASSERT_NE(again, nullptr) << c.kind;
    EXPECT_EQ(again->GetKind(), c.kind);
    // The comparison is exact, without tolerance, and covers both arrays, so the one that was left
    // unused must come back empty.
    EXPECT_TRUE(again->m_adDoubles == entry->m_adDoubles);
    EXPECT_TRUE(again->m_aiIntegers == entry->m_aiIntegers);
  }
}

// All refusals share one array, so the single count of 0 after them proves that none of them left
// anything behind.
TEST(QmReservedAttributes, ExportRefusesWhatDoesNotFit) {
  QmArrayOfModellerAttributes written;
  EXPECT_EQ(ExportReservedAttribute(written, nullptr), 0);
  QmgCountedPtr<QmgAdditionalDataBaseTypes> twoReals(new QmgAdditionalDataBaseTypes(10501, 1, 1));
  twoReals->m_adDoubles.Append(1);
  twoReals->m_adDoubles.Append(2);
  EXPECT_EQ(ExportReservedAttribute(written, twoReals.Get()), 0);
  QmgCountedPtr<QmgAdditionalDataBaseTypes> emptyId(new QmgAdditionalDataBaseTypes(202, 1, 1));
  EXPECT_EQ(ExportReservedAttribute(written, emptyId.Get()), 0);
  // 10504 lies between two kinds that are handled but is not one itself; a fitting integer value
  // does not help it.
  QmgCountedPtr<QmgAdditionalDataBaseTypes> unknown(new QmgAdditionalDataBaseTypes(10504, 1, 1));
  unknown->m_aiIntegers.Append(1);
  EXPECT_EQ(ExportReservedAttribute(written, unknown.Get()), 0);
  QmgCountedPtr<QmPointerAttribute> noObject(new QmPointerAttribute(2013, nullptr, 1, 1));
  EXPECT_EQ(ExportReservedAttribute(written, noObject.Get()), 0);
  // The kind says parsed data but the class is not a pointer attribute. The export therefore has
  // to check the class as well and may not cast on the kind alone.
  QmgCountedPtr<QmgAdditionalDataBaseTypes> wrongClass(new QmgAdditionalDataBaseTypes(2013, 1, 1));
  EXPECT_EQ(ExportReservedAttribute(written, wrongClass.Get()), 0);
  EXPECT_EQ(written.GetCount(), 0u);

  // A persistent identifier and a whole attribute entry are handled.
  QmgCountedPtr<QmgAdditionalDataBaseTypes> id(new QmgAdditionalDataBaseTypes(202, 1, 1));
  for (char ch : {'a', 'b'}) id->m_acCharacters.Append(ch);
  EXPECT_EQ(ExportReservedAttribute(written, id.Get()), 1);
  ASSERT_EQ(written.GetCount(), 1u);
  EXPECT_STREQ(written.GetAt(0).GetValue(0).GetString(), "ab");
  // An attribute entry without attributes still counts as handled and returns 1, but adds nothing.
  // With one attribute it adds one, so the total goes from 1 for the identifier to 2.
  QmgCountedPtr<QmArrayOfModellerAttributes> empty(new QmArrayOfModellerAttributes);
  EXPECT_EQ(ExportReservedAttribute(written, empty.Get()), 1);
  empty->Append(Integer(u"x", 1));
  EXPECT_EQ(ExportReservedAttribute(written, empty.Get()), 1);
  EXPECT_EQ(written.GetCount(), 2u);
}

}  // namespace
