// Product information: keyed settings and their defaults, the file status,
// matching, copies, entries, the load state, the
// legacy record and the generic material of the native stream.
#include "product/QmProductInformation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmRgbColors.h"
#include "core/QmSessionGraphicsTables.h"
#include "product/QmOldProductInformation.h"
#include "product/QmProductInformationGeneric.h"
#include "product/QmProductLoadState.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "qmkgeom/QmgMemoryOutputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/stream/QmSerialization.h"
#include "support/ScratchDirectory.h"

namespace {

// Utf8ToQmString fills an out parameter, so this wrapper lets a converted path be used inside an
// expression. The scratch directory hands out UTF-8 strings, while the product information takes
// QmString.
QmString Wide(const std::string& utf8) {
  QmString out;
  Utf8ToQmString(utf8.c_str(), out);
  return out;
}

// A STEP reader's record: format 18, one tolerance for keys 1 and 16.
class StepLikeInformation : public QmProductInformation {
  QM_PRODUCT_INFORMATION_CLONE(StepLikeInformation)

 public:
  // Returning false tells the calling getter that the key is unknown, and it then falls back to
  // the library default. That is why GetUnit() on this class still gives 1.0 while GetSetting1()
  // gives 0.05.
  bool GetDoubleValueOrDefault(uint32_t key, double& out) const override {
    if (key != kQmProductKeySetting1 && key != kQmProductKeySetting16) return false;
    out = m_dTolerance;
    return true;
  }
  // Compare ranks by this index before it looks at paths, so a record of this class sorts after a
  // generic one even when both have the same path.
  int32_t GetFormatIndex() const override { return 18; }
  // Differs from the library default of 0.001, so a test can tell an answer from the override
  // apart from a fallback.
  double m_dTolerance = 0.05;
};

TEST(QmProductInformation, SettingsAndTheirDefaults) {
  // The base knows no key: every getter gives the library default.
  QmProductInformation base;
  EXPECT_EQ(base.GetSetting1(), 0.001);
  EXPECT_EQ(base.GetSetting2(), 1e-6);
  EXPECT_EQ(base.GetUnit(), 1.0);
  EXPECT_EQ(base.GetSetting8(), 1.0);
  EXPECT_EQ(base.GetSetting16(), 0.001);
  EXPECT_EQ(base.GetSetting32(), 10000.0);
  EXPECT_EQ(base.GetShortSetting(), 3);
  EXPECT_FALSE(base.IsGeneric());

  StepLikeInformation step;
  EXPECT_EQ(step.GetSetting1(), 0.05);
  EXPECT_EQ(step.GetSetting16(), 0.05);
  EXPECT_EQ(step.GetUnit(), 1.0);

  // Generic: the stored values answer the getters whatever the mask; the
  // keyed queries answer only defined keys.
  QmProductInformationGeneric generic(0.1, 0.2, 25.4, 2.0, 0.3, 500.0, 7);
  // The constructor stores all seven values but marks none of them as defined. Value and mask are
  // separate states, and setting one does not set the other.
  EXPECT_EQ(generic.GetDefinedKeys(), 0u);
  double value = -1;
  EXPECT_FALSE(generic.GetDoubleValue(kQmProductKeyUnit, value));
  EXPECT_EQ(generic.GetUnit(), 25.4);
  EXPECT_EQ(generic.GetShortSetting(), 7);
  // SetDefined works on one key at a time and adds to the mask. The second name is marked here
  // before it has a text, so neither order is required as long as both are done before the query.
  generic.SetDefined(kQmProductKeyUnit, true);
  generic.SetDefined(kQmProductKeyShortSetting, true);
  generic.SetDefined(kQmProductKeySecondName, true);
  generic.SetSecondName(QmString(u"second"));
  EXPECT_TRUE(generic.GetDoubleValue(kQmProductKeyUnit, value));
  EXPECT_EQ(value, 25.4);
  EXPECT_FALSE(generic.GetDoubleValue(kQmProductKeySetting2, value));
  // The key is defined by now, but a keyed query also has to match the type of the value: the
  // short setting is reachable through GetShortValue only.
  EXPECT_FALSE(generic.GetDoubleValue(kQmProductKeyShortSetting, value));  // not a real key
  uint16_t shortValue = 0;
  EXPECT_TRUE(generic.GetShortValue(kQmProductKeyShortSetting, shortValue));
  EXPECT_EQ(shortValue, 7);
  QmString text;
  EXPECT_TRUE(generic.GetStringValue(kQmProductKeySecondName, text));
  EXPECT_EQ(text.Compare(u"second"), 0);
  EXPECT_FALSE(generic.GetStringValue(kQmProductKeyFilePath, text));  // not defined
  // Clearing one key must leave the bits of the other two alone, which the comparison of the whole
  // mask proves.
  generic.SetDefined(kQmProductKeyUnit, false);
  EXPECT_EQ(generic.GetDefinedKeys(), kQmProductKeyShortSetting | kQmProductKeySecondName);
  // The default record has other settings, no defined keys and no second name, yet it counts as
  // the same product, so none of these enter the comparison. The class does: the STEP-like record
  // is refused.
  EXPECT_TRUE(generic.IsSameProduct(QmProductInformationGeneric(), nullptr));
  EXPECT_FALSE(generic.IsSameProduct(step, nullptr));
}

TEST(QmProductInformation, FileStatusIsTheFilesAsItIsWhenRecorded) {
  ScratchDirectory dir("productinformation");
  ASSERT_TRUE(dir.WriteFile("part.stp", "0123456789"));
  const QmString path = Wide(dir.File("part.stp"));

  QmProductInformationGeneric a;
  // SetFilePath also queries the file and records its size and time. IsFileModified later compares
  // this record with the file on disk, so the file has to exist before this call for a size of 10
  // to be recorded.
  a.SetFilePath(path);
  EXPECT_EQ(a.GetFileSize(), 10u);
  EXPECT_NE(a.GetFileTime(), 0u);
  EXPECT_FALSE(a.IsFileModified());

  // The file changes: a record made after that records it as it now is,
  // and the one made before sees the change.
  ASSERT_TRUE(dir.WriteFile("part.stp", "01234567890123456789"));
  QmProductInformationGeneric b;
  b.SetFilePath(Wide(dir.File("part.stp")));
  EXPECT_EQ(b.GetFileSize(), 20u);
  EXPECT_FALSE(b.IsFileModified());
  // Record a still holds 10 bytes while the disk has 20. The length changes along with the
  // content, so the test does not rest on the two writes getting different time stamps.
  EXPECT_TRUE(a.IsFileModified());

  // Another path between; coming back queries again.
  ASSERT_TRUE(dir.WriteFile("other.stp", "x"));
  QmProductInformationGeneric c;
  c.SetFilePath(Wide(dir.File("other.stp")));
  EXPECT_EQ(c.GetFileSize(), 1u);
  // Setting the path the record already has must not be skipped as a change of nothing: it is the
  // way to refresh the status, here from 10 to 20 bytes.
  a.SetFilePath(a.GetFilePath());
  EXPECT_EQ(a.GetFileSize(), 20u);
  EXPECT_FALSE(a.IsFileModified());

  // A missing file leaves what was recorded; the change test then says
  // whether anything had been recorded.
  a.SetFilePath(Wide(dir.File("missing.stp")));
  EXPECT_EQ(a.GetFileSize(), 20u);
  // The 20 bytes recorded for the former path are still there and the new path has no file, so
  // this counts as a change. The fresh record below has zeros and no file, which counts as none.
  EXPECT_TRUE(a.IsFileModified());
  QmProductInformationGeneric fresh;
  fresh.SetFilePath(Wide(dir.File("missing.stp")));
  EXPECT_EQ(fresh.GetFileSize(), 0u);
  EXPECT_FALSE(fresh.IsFileModified());

  // An empty path zeroes both.
  a.SetFilePath(QmString(u""));
  EXPECT_EQ(a.GetFileSize(), 0u);
  EXPECT_EQ(a.GetFileTime(), 0u);
  EXPECT_FALSE(a.IsFileModified());
}

TEST(QmProductInformation, MatchingAndOrder) {
  QmProductInformationGeneric a, b;
  // These paths need no file behind them. The test sets sizes and times straight into the fields,
  // so its results do not depend on the disk.
  a.AssignFilePath(QmString(u"C:/Parts/A.stp"));
  b.AssignFilePath(QmString(u"c:/parts/a.STP"));
  a.SetName(QmString(u"Bolt"));
  b.SetName(QmString(u"BOLT"));
  // Starts as true so that the false expected below proves that the call wrote its answer.
  bool changed = true;
  EXPECT_TRUE(a.HasSamePath(b, &changed));
  EXPECT_FALSE(changed);
  // The path match and the changed flag are separate answers: a different size sets the flag but
  // does not make the paths differ. IsSameSource also accepts the two records with this size
  // difference in place.
  b.m_uFileSize = 4;
  EXPECT_TRUE(a.HasSamePath(b, &changed));
  EXPECT_TRUE(changed);
  EXPECT_TRUE(a.IsSameSource(b, nullptr));
  // A factor, unlike the file size, is part of what makes two records the same source.
  b.m_dFactorB = 2.0;
  EXPECT_FALSE(a.IsSameSource(b, nullptr));
  b.m_dFactorB = 1.0;
  StepLikeInformation step;
  // Path and name are taken over from a, so neither can be the reason for the refusal that
  // follows.
  step.AssignFilePath(a.GetFilePath());
  step.SetName(a.GetName());
  EXPECT_FALSE(a.IsSameSource(step, nullptr));  // another kind of product

  // Format first, then the paths case-sensitively.
  EXPECT_EQ(step.Compare(a), 1);
  EXPECT_EQ(a.Compare(step), -1);
  // HasSamePath ignores case but Compare does not, so two records that match can still have a
  // definite order. A result of 0 from Compare is therefore stricter than a path match.
  EXPECT_EQ(a.Compare(b), -1);  // 'C' < 'c'
  EXPECT_EQ(b.Compare(a), 1);
  EXPECT_EQ(a.Compare(a), 0);

  a.m_uFileTime = 5;
  // Equal times satisfy the test, since it asks for "at least" and not "newer".
  b.m_uFileTime = 5;
  EXPECT_TRUE(a.IsFileTimeAtLeast(b));
  // The largest 32-bit value checks that times are compared as unsigned. Read as signed it would
  // be -1, which is below 5, and the answer would turn to true.
  b.m_uFileTime = 0xFFFFFFFFu;
  EXPECT_FALSE(a.IsFileTimeAtLeast(b));
}

TEST(QmProductInformation, CopiesAssignmentAndEntries) {
  QmProductInformationGeneric source;
  source.m_aStrings = {QmString(u"t1"), QmString(u"t1")};
  source.AddUniqueString(QmString(u"u1"));
  source.AddUniqueString(QmString(u"u2"));
  // The second "u1" is dropped, so two strings remain. m_aStrings above has no such rule and keeps
  // both of its equal texts.
  source.AddUniqueString(QmString(u"u1"));
  EXPECT_EQ(source.m_aUniqueStrings.size(), 2u);
  source.AssignFilePath(QmString(u"a.prt"));
  source.SetName(QmString(u"name"));
  auto* entry = new QmProductInformationEntry;
  entry->m_aTexts.push_back(QmString(u"e"));
  // The record takes over the raw pointer, so the test does not delete it. It stays usable below
  // because source keeps holding the entry.
  source.AddEntry(entry);
  source.m_dFactorA = 3.0;

  QmProductInformationGeneric copy(source);
  EXPECT_EQ(copy.m_aStrings.size(), 2u);  // duplicates allowed in the text list
  EXPECT_EQ(copy.GetFilePath().GetText(), source.GetFilePath().GetText());  // shared
  ASSERT_EQ(copy.m_aEntries.size(), 1u);
  EXPECT_NE(copy.m_aEntries[0], entry);  // entries are copied
  EXPECT_TRUE(copy.m_aEntries[0]->IsEqual(*entry));
  EXPECT_EQ(copy.m_dFactorA, 3.0);

  // Assignment keeps the destination's unique strings and its entries.
  QmProductInformationGeneric target;
  target.AddUniqueString(QmString(u"u2"));
  target.AddUniqueString(QmString(u"mine"));
  target.AddEntry(new QmProductInformationEntry);
  // The unique strings are merged: "u2" is already present and stays first, "mine" stays second,
  // and only "u1" is appended. The entries are not merged, since adding the one from source would
  // give two.
  target = source;
  ASSERT_EQ(target.m_aUniqueStrings.size(), 3u);
  EXPECT_EQ(target.m_aUniqueStrings[0].Compare(u"u2"), 0);
  EXPECT_EQ(target.m_aUniqueStrings[1].Compare(u"mine"), 0);
  EXPECT_EQ(target.m_aUniqueStrings[2].Compare(u"u1"), 0);
  EXPECT_EQ(target.m_aEntries.size(), 1u);
  EXPECT_EQ(target.GetName().Compare(u"name"), 0);

  // Clone without the file.
  QmCstPtr<QmProductInformation> clone(source.CloneWithoutFile());
  EXPECT_TRUE(clone->IsGeneric());
  EXPECT_EQ(clone->GetFilePath().Compare(u""), 0);
  EXPECT_EQ(clone->GetName().Compare(u""), 0);
  EXPECT_EQ(clone->m_aEntries.size(), 1u);

  // Unique entries: an equal entry anywhere refuses the new one.
  auto* equal = new QmProductInformationEntry(*entry);
  // A refused entry is not taken over and still belongs to the caller, hence the delete that
  // follows. An accepted one, like other below, must not be deleted here.
  EXPECT_FALSE(source.AddEntryUnique(equal));
  delete equal;
  EXPECT_FALSE(source.AddEntryUnique(nullptr));
  auto* other = new QmProductInformationEntry;
  // One differing field is enough to make the entry unequal to the one already held.
  other->m_uiFlags = 2;
  EXPECT_TRUE(source.AddEntryUnique(other));
  EXPECT_EQ(source.m_aEntries.size(), 2u);
}

TEST(QmProductLoadState, StatusesAndLevels) {
  // Statuses 0 and 3 both give level -2 but read back differently, so the level alone does not
  // hold the status. The unknown status 9 is treated like 0.
  const struct {
    uint32_t status;
    int32_t level;
    uint32_t readBack;
  } statuses[] = {{0, -2, 0}, {1, 5, 1}, {2, -1, 2}, {3, -2, 3}, {4, 4, 4}, {9, -2, 0}};
  for (const auto& c : statuses) {
    QmProductLoadState state;
    // No row expects level 2, so each row shows that SetPRCLoadStatus really replaced the level.
    state.m_iLoadLevel = 2;
    state.SetPRCLoadStatus(c.status);
    EXPECT_EQ(state.m_iLoadLevel, c.level) << c.status;
    EXPECT_EQ(state.GetPRCLoadStatus(), c.readBack) << c.status;
  }
  // Setting a status again reads back the new one.
  QmProductLoadState state;
  state.SetPRCLoadStatus(3);
  // Whatever status 3 stored beyond its level has to be cleared here, or the old status would be
  // read back.
  state.SetPRCLoadStatus(2);
  EXPECT_EQ(state.GetPRCLoadStatus(), 2u);
  for (int32_t level = 0; level <= 4; ++level) {
    state.SetLoadLevel(level);
    EXPECT_EQ(state.GetPRCLoadStatus(), 4u);
  }

  QmProductLoadState s;
  // Starts below 3 so that the raise by SetLoadLevel(5) is visible: that level takes the second
  // level with it.
  s.m_iSecondLevel = 1;
  s.SetLoadLevel(5);
  EXPECT_EQ(s.m_iSecondLevel, 3);
  s.SetLoadLevel(-1);
  s.MarkLoaded(1, 2);
  EXPECT_EQ(s.m_iLoadLevel, 2);
  EXPECT_EQ(s.m_iSecondLevel, 2);
  s.MarkLoaded(0, 1);  // already above: the level stays
  EXPECT_EQ(s.m_iLoadLevel, 2);
  // With the container flag set, the call that just left the level at 2 now takes it to 4.
  s.m_uiFlags = kQmLoadFlagContainer;
  s.MarkLoaded(0, 1);
  EXPECT_EQ(s.m_iLoadLevel, 4);

  QmProductLoadState n;
  n.SetLoadLevel(2);
  n.m_iSecondLevel = 3;
  EXPECT_TRUE(n.NeedsLoad(2, 3));   // the requested level is not below
  EXPECT_FALSE(n.NeedsLoad(1, 3));
  EXPECT_TRUE(n.NeedsLoad(1, 2));   // a lower second level is asked for
  n.m_iSecondLevel = 1;
  // The lower second level asked for, 0 against 1, does not trigger a load here. It did above, 2
  // against 3, because a lower request counts only once the present second level has reached 2.
  EXPECT_FALSE(n.NeedsLoad(1, 0));  // second level below 2
  n.SetFullyLoaded();
  // After SetFullyLoaded even a requested level of 10 asks for nothing more.
  EXPECT_FALSE(n.NeedsLoad(10, 0));
}

TEST(QmOldProductInformation, DefaultsMaskAndConversion) {
  QmOldProductInformation legacy;
  legacy.SetMaskBits(0x10, false);  // not set: unchanged
  EXPECT_EQ(legacy.GetMask(), 0u);
  // 0x41 sets bits 0x40 and 0x01 together. Clearing 0x01 afterwards leaves 0x40.
  legacy.SetMaskBits(0x41, true);
  legacy.SetMaskBits(0x01, false);
  EXPECT_EQ(legacy.GetMask(), 0x40u);

  // A default legacy record gives a generic record with the defaults.
  QmOldProductInformation defaults;
  // Every value starts as 9, so each default checked below must have come from the conversion and
  // not from the constructor.
  QmProductInformationGeneric generic(9, 9, 9, 9, 9, 9, 9);
  EXPECT_EQ(generic.InitializeFrom(defaults), 0u);
  EXPECT_EQ(generic.GetSetting1(), 0.001);
  EXPECT_EQ(generic.GetSetting2(), 1e-6);
  EXPECT_EQ(generic.GetUnit(), 1.0);
  EXPECT_EQ(generic.GetSetting8(), 1.0);
  EXPECT_EQ(generic.GetSetting16(), 0.001);
  EXPECT_EQ(generic.GetSetting32(), 10000.0);
  EXPECT_EQ(generic.GetShortSetting(), 3);
  EXPECT_EQ(generic.GetDefinedKeys(), 0u);

  // A record that does not define keys writes the library defaults.
  StepLikeInformation step;
  QmOldProductInformation written;
  // A bit set beforehand shows that ApplyTo adds to the mask of its target. The step record
  // contributes no bits of its own, so 0x100 is what remains.
  written.SetMaskBits(0x100, true);
  EXPECT_EQ(step.ApplyTo(written), 0u);
  EXPECT_EQ(written.GetSetting1(), 0.05);
  EXPECT_EQ(written.GetUnit(), 1.0);
  EXPECT_EQ(written.GetSetting32(), 10000.0);
  EXPECT_EQ(written.GetMask(), 0x100u);  // ORed in
  // The base record cannot initialise itself from the legacy form.
  QmProductInformation base;
  EXPECT_NE(base.InitializeFrom(defaults), 0u);
}

// A legacy record through the native stream at a given version.
struct LegacyRoundTrip {
  // The seven settings all differ, so two fields swapped between writing and reading would show.
  // The checks here are EXPECT because googletest's ASSERT macros return from the function and
  // cannot be used in a constructor.
  explicit LegacyRoundTrip(uint32_t version) {
    QmOldProductInformation source;
    source.SetSetting1(0.5);
    source.SetSetting2(0.25);
    source.SetUnit(25.4);
    source.SetSetting8(2.0);
    source.SetSetting16(0.125);
    source.SetSetting32(99.0);
    source.SetShortSetting(11);
    source.m_aTexts = {QmString(u"one"), QmString(u"two")};
    source.SetPath(QmString(u"path"));
    source.SetSecondName(QmString(u"second"));
    source.SetThirdName(QmString(u"third"));
    source.SetMaskBits(0x45, true);
    source.m_usFurtherFlags = 6;
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer(&out);
    writer.SetVersion(version);
    // The legacy record reports success as 0 when written but as 1 when read, so the two results
    // must not be tested the same way.
    EXPECT_EQ(source.Serialize(writer), 0u);
    // The writer has to hand over what it still holds before bytes is read below.
    writer.Flush();
    QmgMemoryInputStream readerInput(bytes.data(), bytes.size());
    QmDeserialization reader(&readerInput, 0, false);
    // The version is given to both ends by hand. It decides which fields are expected, so a reader
    // with another version would read the stream out of step.
    reader.SetVersion(version);
    result = read.Deserialize(reader);
  }
  std::vector<uint8_t> bytes;
  QmOldProductInformation read;
  uint32_t result = 0;
};

TEST(QmOldProductInformation, NativeStreamByVersion) {
  // The versions sit on both sides of each limit: the third name is present from 4071 on, the mask
  // and the further flags from 3316 on. A null third name means that it is expected to be empty
  // after reading.
  const struct {
    uint32_t version;
    uint32_t mask;
    uint16_t flags;
    const char16_t* third;
  } cases[] = {{8137, 0x45, 6, u"third"}, {4071, 0x45, 6, u"third"}, {4070, 0x45, 6, nullptr},
               {3316, 0x45, 6, nullptr},  {3315, 0, 0, nullptr}};
  for (const auto& c : cases) {
    LegacyRoundTrip trip(c.version);
    ASSERT_EQ(trip.result, 1u) << c.version;
    const QmOldProductInformation& r = trip.read;
    EXPECT_EQ(r.GetSetting1(), 0.5);
    EXPECT_EQ(r.GetSetting2(), 0.25);
    EXPECT_EQ(r.GetUnit(), 25.4);
    EXPECT_EQ(r.GetSetting8(), 2.0);
    EXPECT_EQ(r.GetSetting16(), 0.125);
    EXPECT_EQ(r.GetSetting32(), 99.0);
    EXPECT_EQ(r.GetShortSetting(), 11);
    ASSERT_EQ(r.m_aTexts.size(), 2u);
    EXPECT_EQ(r.m_aTexts[1].Compare(u"two"), 0);
    EXPECT_EQ(r.GetMask(), c.mask) << c.version;
    EXPECT_EQ(r.m_usFurtherFlags, c.flags) << c.version;
    if (c.third == nullptr) {
      EXPECT_TRUE(r.GetThirdName().IsEmpty()) << c.version;
    }
    else
      EXPECT_EQ(r.GetThirdName().Compare(c.third), 0) << c.version;
    // Never written.
    EXPECT_TRUE(r.GetPath().IsEmpty());
    EXPECT_TRUE(r.GetSecondName().IsEmpty());
  }
}

TEST(QmOldProductInformation, TruncatedStreamsFailCleanly) {
  LegacyRoundTrip whole(8137);
  // For a stream of 100 bytes the cuts keep 0 to 98. The sum on the left avoids the wrap-around
  // that size() - 1 would have on an empty vector.
  for (std::size_t keep = 0; keep + 1 < whole.bytes.size(); ++keep) {
    // Each cut gets a vector of exactly its own length, so reading beyond the cut would leave the
    // buffer instead of finding the remaining valid bytes.
    std::vector<uint8_t> cut(whole.bytes.begin(), whole.bytes.begin() + static_cast<std::ptrdiff_t>(keep));
    QmgMemoryInputStream readerInput(cut.data(), cut.size());
    QmDeserialization reader(&readerInput, 0, false);
    reader.SetVersion(8137);
    QmOldProductInformation read;
    EXPECT_EQ(read.Deserialize(reader), 0u) << keep;
    EXPECT_TRUE(reader.HasError()) << keep;
  }
}

TEST(QmOldProductInformation, AHostileTextCountEndsAtTheEndOfTheData) {
  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer(&out);
    // The record is laid out by hand in the order the reader expects: six real settings, the short
    // setting, the text count, then the texts. The count claims 4294967295 texts but one follows,
    // so the reader must stop at the end of the data and not size its list from the count.
    for (int i = 0; i < 6; ++i) writer.WriteDouble(1.0);
    writer.WriteUnsignedInteger(3);
    writer.WriteUnsignedInteger(0xFFFFFFFFu);
    writer.WriteQmString(QmString(u"only one"));
    writer.Flush();
  }
  QmgMemoryInputStream input(bytes.data(), bytes.size());
  QmDeserialization reader(&input, 0, false);
  QmOldProductInformation read;
  EXPECT_EQ(read.Deserialize(reader), 0u);
  EXPECT_TRUE(reader.HasError());
  // What was read before the failure stays.
  ASSERT_GE(read.m_aTexts.size(), 1u);
  EXPECT_EQ(read.m_aTexts[0].Compare(u"only one"), 0);
  EXPECT_EQ(read.GetShortSetting(), 3);
}

TEST(QmProductInformation, OldStreamsCarryTheLegacyRecord) {
  QmProductInformationGeneric source(0.5, 0.25, 25.4, 2.0, 0.125, 99.0, 11);
  source.SetDefined(kQmProductKeyUnit, true);
  source.SetThirdName(QmString(u"third"));
  source.m_aStrings = {QmString(u"t")};
  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer(&out);
    // Version 4100 lies above 4071, so the legacy record inside the stream carries both the mask
    // and the third name that are checked below.
    writer.SetVersion(4100);
    // Success is 1 here, unlike Serialize of the legacy record, which returns 0.
    EXPECT_EQ(source.Serialize(writer, QmProductLoadState{}), 1u);
    writer.Flush();
  }
  QmgMemoryInputStream readerInput(bytes.data(), bytes.size());
  QmDeserialization reader(&readerInput, 0, false);
  reader.SetVersion(4100);
  QmProductInformationGeneric read;
  QmProductLoadState state;
  EXPECT_EQ(read.Deserialize(reader, state), 1u);
  EXPECT_EQ(read.GetUnit(), 25.4);
  EXPECT_EQ(read.GetSetting32(), 99.0);
  EXPECT_EQ(read.GetShortSetting(), 11);
  EXPECT_EQ(read.GetDefinedKeys(), kQmProductKeyUnit);
  EXPECT_EQ(read.GetThirdName().Compare(u"third"), 0);
  ASSERT_EQ(read.m_aStrings.size(), 1u);
}

TEST(QmProductInformation, GenericMaterialThroughTheNativeStream) {
  QmCstPtr<QmRgbColors> colours(new QmRgbColors);
  const QmSessionGraphicsTables saved = SessionGraphicsTables();
  // A material holds its colours as indexes into the session's table, so this table must be in
  // place for writing and reading alike.
  SessionGraphicsTables().colours = colours.Get();
  QmCstPtr<QmMaterialGeneric> material(new QmMaterialGeneric);
  // The index is cast to a signed type because -1 stands for "no colour".
  material->m_iAmbient = static_cast<int32_t>(colours->AddColor(1.0f, 0.0f, 0.0f));
  material->m_iDiffuse = static_cast<int32_t>(colours->AddColor(0.0f, 0.5f, 0.0f));
  material->m_iSpecular = material->m_iAmbient;
  material->m_fShininess = 0.5f;
  material->m_fDiffuseAlpha = 0.25f;
  std::vector<uint8_t> bytes;
  {
    QmgMemoryOutputStream out(bytes);
    QmSerialization writer(&out);
    WriteGenericMaterial(writer, material);
    writer.Flush();
  }
  QmgMemoryInputStream readerInput(bytes.data(), bytes.size());
  QmDeserialization reader(&readerInput, 0, false);
  QmCstPtr<QmMaterialGeneric> read;
  ASSERT_EQ(ReadGenericMaterial(reader, read), 1);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->m_iAmbient, material->m_iAmbient);  // the same colour found again
  EXPECT_EQ(read->m_iDiffuse, material->m_iDiffuse);
  EXPECT_EQ(read->m_iEmissive, -1);  // no emissive colour
  EXPECT_EQ(read->m_iSpecular, material->m_iAmbient);
  EXPECT_EQ(read->m_fShininess, 0.5f);
  EXPECT_EQ(read->m_fDiffuseAlpha, 0.25f);
  // Red, used for ambient and specular, and green make two colours. Reading looked them up and
  // added no duplicates.
  EXPECT_EQ(colours->GetCount(), 2u);

  // Reading into a present material fails and marks the reader.
  QmgMemoryInputStream againInput(bytes.data(), bytes.size());
  QmDeserialization again(&againInput, 0, false);
  // The target still holds the material read above. Reading requires an empty pointer.
  EXPECT_EQ(ReadGenericMaterial(again, read), 0);
  EXPECT_TRUE(again.HasError());
  // A truncated stream fails.
  QmgMemoryInputStream cutInput(bytes.data(), bytes.size() / 2);
  QmDeserialization cut(&cutInput, 0, false);
  QmCstPtr<QmMaterialGeneric> none;
  EXPECT_EQ(ReadGenericMaterial(cut, none), 0);
  EXPECT_FALSE(none);
  // The tables are put back before colours is released at the end of the test, so the session does
  // not keep pointing at a table that is gone.
  SessionGraphicsTables() = saved;
}

}  // namespace
