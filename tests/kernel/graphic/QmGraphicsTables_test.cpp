// The session's graphics tables: find-or-add under each table's own
// equality, identities per file structure, the defaults that kernel start
// creates, and the reset that empties them.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "base/QmStrongAssertFailed.h"
#include "base/QmString.h"
#include "core/QmCstPtr.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmCategory1LineStyles.h"
#include "graphic/QmLinePatterns.h"
#include "graphic/QmMaterialCatiav5.h"
#include "graphic/QmMaterialGeneric.h"
#include "graphic/QmMaterialProe.h"
#include "graphic/QmMaterials.h"
#include "graphic/QmPictures.h"
#include "graphic/QmRgbColors.h"
#include "graphic/QmStandardLinePatternDashes.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "product/QmStepSession.h"

namespace {

// A started kernel for one test; stopped again afterwards.
class GraphicsTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The tests below expect exact indexes and counts, which hold only for a session that starts
    // from the defaults. A kernel still running from another test is therefore reported at once.
    ASSERT_EQ(GetGlobalSession(), nullptr);
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    session = GetGlobalSession();
  }
  void TearDown() override { StopKernel(); }
  // Valid until the kernel stops. A test that stops and starts the kernel itself has to fetch the
  // pointer again.
  QmStepSession* session = nullptr;
};

// A float a with a * 255 - 0 * 255 == d exactly in single precision,
// searched around d / 255.
float ChannelWithScaledDifference(float d) {
  float a = d / 255.0f;
  // Dividing by 255 and multiplying again can miss d by a rounding step, so the loop moves one
  // representable float at a time toward it. It gives up after 64 steps and returns the last value
  // tried, which is why callers assert the product before relying on it.
  for (int i = 0; i < 64 && a * 255.0f != d; ++i) a = std::nextafter(a, a * 255.0f < d ? 1.0f : 0.0f);
  return a;
}

// Lengths, phase and the real-length flag are what patterns are compared by; the name is identity
// only. With a null name the pattern stays unnamed.
QmLinePattern Pattern(std::initializer_list<float> lengths, float phase = 0.0f, bool real = false,
                      const char16_t* name = nullptr) {
  QmLinePattern p;
  for (float l : lengths) p.m_afLengths.Append(l);
  p.m_fPhase = phase;
  p.m_bIsRealLength = real;
  if (name != nullptr) p.SetNameW(name);
  return p;
}

QmTArray<float> Floats(std::initializer_list<float> values) {
  QmTArray<float> a;
  for (float v : values) a.Append(v);
  return a;
}

// Consecutive byte values starting at first, wrapping after 255. Bytes(3, 'a') is the text abc,
// and Bytes(8, 50) shares no value with Bytes(8), so the two make different pictures.
QmTArray<unsigned char> Bytes(uint32_t n, unsigned char first = 1) {
  QmTArray<unsigned char> a;
  for (uint32_t i = 0; i < n; ++i) a.Append(static_cast<unsigned char>(first + i));
  return a;
}

// The text, empty for none.
std::u16string Text(const char16_t* text) { return text != nullptr ? std::u16string(text) : std::u16string(); }

// A sorts before B although its last word is larger, because the first words are compared first
// and 0 is below 1.
const uint32_t kFileA[4] = {0, 0, 0, 7};
const uint32_t kFileB[4] = {1, 0, 0, 0};
const uint32_t kNoFile[4] = {0, 0, 0, 0};

// ---- colours ---------------------------------------------------------------------

TEST(QmRgbColor, ChannelsMatchWhenTheirDifferenceRoundsToNoStep) {
  const float plusHalf = ChannelWithScaledDifference(0.5f);
  ASSERT_EQ(plusHalf * 255.0f, 0.5f);
  // The largest float below one half, to test the boundary from its lower side.
  const float justBelowHalf = ChannelWithScaledDifference(std::nextafter(0.5f, 0.0f));
  ASSERT_LT(justBelowHalf * 255.0f, 0.5f);
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // Two channels match if the difference in steps of 1/255, plus one half and rounded down, is 0.
  // That accepts -0.5 up to but not including +0.5, so at exactly half a step the result depends
  // on the order of the arguments. NaN does not match, not even itself.
  const struct {
    float a, b;
    bool same;
  } cases[] = {
      {0.1f, 0.1f, true},
      {0.1f + 0.4f / 255.0f, 0.1f, true},  // less than half a step
      {0.1f + 0.6f / 255.0f, 0.1f, false},
      {plusHalf, 0.0f, false},             // +0.5 rounds up to one step
      {0.0f, plusHalf, true},              // -0.5 rounds up to zero
      {justBelowHalf, 0.0f, true},
      {1.0f, 0.0f, false},
      {nan, nan, false},
      {nan, 0.0f, false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsSameColorChannel(c.a, c.b), c.same) << c.a << " " << c.b;
}

TEST(QmRgbColor, ConstructionClampsAndCodesNameOnlyExactPrimaries) {
  const QmRgbColor clamped(-1.0f, 2.0f, 0.5f);
  EXPECT_EQ(clamped.m_fRed, 0.0f);
  EXPECT_EQ(clamped.m_fGreen, 1.0f);
  EXPECT_EQ(clamped.m_fBlue, 0.5f);
  // The constructor from an array has to clamp like the one from three values: 1.5 becomes 1 and
  // -0.25 becomes 0.
  const float rgb[3] = {1.5f, -0.25f, 0.25f};
  EXPECT_EQ(QmRgbColor(rgb), QmRgbColor(1.0f, 0.0f, 0.25f));
  // A difference of one whole step in a single channel is enough to make two colours unequal.
  EXPECT_NE(QmRgbColor(0.0f, 0.0f, 0.0f), QmRgbColor(0.0f, 0.0f, 1.0f / 255.0f));

  // The codes 1 to 8 need exact channel values, without the half-step tolerance of equality. A
  // blue of 0.999 is about a quarter of a step from 1 and would count as the same channel, yet the
  // colour gets 1000, the code for anything else.
  const struct {
    float r, g, b;
    uint32_t code;
  } cases[] = {{0, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 3}, {0, 0, 1, 4}, {1, 1, 0, 5},
               {1, 0, 1, 6}, {0, 1, 1, 7}, {1, 1, 1, 8}, {0.5f, 0, 0, 1000}, {1, 1, 0.999f, 1000}};
  for (const auto& c : cases) EXPECT_EQ(QmRgbColor(c.r, c.g, c.b).GetColorCode(), c.code);
  EXPECT_EQ(GetDefaultDrawingColor().GetColorCode(), 1u);
}

TEST(QmRgbColors, FindOrAddGivesRedIndicesAndKeepsThem) {
  QmRgbColors colours;
  // An index is the position of the red float in the component array, so entries are numbered 0,
  // 3, 6 and so on. A shift of 0.4 steps finds entry 0 again; a blue that is one step higher makes
  // entry 3.
  EXPECT_EQ(colours.AddColor(QmRgbColor(0.1f, 0.2f, 0.3f)), 0u);
  EXPECT_EQ(colours.AddColor(QmRgbColor(0.1f + 0.4f / 255.0f, 0.2f, 0.3f)), 0u);
  EXPECT_EQ(colours.AddColor(QmRgbColor(0.1f, 0.2f, 0.3f + 1.0f / 255.0f)), 3u);
  const float raw[3] = {-1.0f, 2.0f, 0.5f};
  EXPECT_EQ(colours.AddColorComponents(raw), 6u);
  float out[3];
  ASSERT_TRUE(colours.GetColor(6, out));
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 1.0f);
  EXPECT_EQ(out[2], 0.5f);
  // Many more colours later, the first indices still name their colours.
  for (int i = 0; i < 200; ++i) colours.AddColor(static_cast<float>(i) / 199.0f, 0.9f, 0.9f);
  ASSERT_TRUE(colours.GetColor(3, out));
  EXPECT_EQ(out[2], 0.3f + 1.0f / 255.0f);
  EXPECT_EQ(colours.AddColor(QmRgbColor(0.1f, 0.2f, 0.3f)), 0u);
  // Indices that are not red indices are not valid.
  for (uint32_t bad : {1u, 5u, colours.GetFloatCount(), 0xFFFFFFFFu}) {
    EXPECT_FALSE(colours.GetColor(bad, out)) << bad;
    EXPECT_EQ(colours.GetRgbColor(bad).GetColorCode(), 1u);  // black
  }
  colours.Clear();
  EXPECT_EQ(colours.GetCount(), 0u);
  // Clear also gives the memory back, beyond setting the count to 0.
  EXPECT_EQ(colours.m_afComponents.GetCapacity(), 0u);
}

TEST(QmRgbColors, BulkAddClampsAndRefusesAPartialTriple) {
  QmRgbColors colours;
  colours.AddColor(1.0f, 0.0f, 0.0f);
  QmTArray<unsigned int> indices;
  // Green is new and gets 3, red is found at 0, and (2, -3, 0) is clamped to red and found at 0 as
  // well. The index array therefore has one entry per triple, while the table grows by one colour.
  const QmTArray<float> triples = Floats({0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 2.0f, -3.0f, 0.0f});
  EXPECT_EQ(colours.AddColors(triples, indices), 0u);
  ASSERT_EQ(indices.GetCount(), 3u);
  EXPECT_EQ(indices[0], 3u);
  EXPECT_EQ(indices[1], 0u);
  EXPECT_EQ(indices[2], 0u);  // clamped to red
  EXPECT_EQ(colours.GetCount(), 2u);

  const QmTArray<float> partial = Floats({0.5f, 0.5f, 0.5f, 0.25f});
  // The length is checked before anything is stored: the first three floats would make a whole new
  // colour, but the count stays at 2.
  EXPECT_THROW(colours.AddColors(partial, indices), QmStrongAssertFailed);
  EXPECT_EQ(colours.GetCount(), 2u);
}

TEST(QmRgbColors, ANanChannelIsTakenAsZeroAndFoundAgain) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float rgb[3];
    float stored[3];
  } cases[] = {
      {{nan, 0.5f, 0.25f}, {0.0f, 0.5f, 0.25f}},
      {{0.5f, nan, 0.25f}, {0.5f, 0.0f, 0.25f}},
      {{0.5f, 0.25f, nan}, {0.5f, 0.25f, 0.0f}},
      {{nan, nan, nan}, {0.0f, 0.0f, 0.0f}},
  };
  for (const auto& c : cases) {
    const QmRgbColor colour(c.rgb[0], c.rgb[1], c.rgb[2]);
    EXPECT_EQ(colour.m_fRed, c.stored[0]);
    EXPECT_EQ(colour.m_fGreen, c.stored[1]);
    EXPECT_EQ(colour.m_fBlue, c.stored[2]);
    // This would fail if the NaN were kept, since a NaN channel does not match itself. Each add of
    // such a colour would then make another entry.
    EXPECT_EQ(colour, colour);

    // Every way in finds the one entry again.
    QmRgbColors colours;
    EXPECT_EQ(colours.AddColorComponents(c.rgb), 0u);
    EXPECT_EQ(colours.AddColorComponents(c.rgb), 0u);
    EXPECT_EQ(colours.AddColor(c.rgb[0], c.rgb[1], c.rgb[2]), 0u);
    EXPECT_EQ(colours.AddColor(colour), 0u);
    EXPECT_EQ(colours.GetFloatCount(), 3u);
    float out[3];
    ASSERT_TRUE(colours.GetColor(0, out));
    for (int k = 0; k < 3; ++k) EXPECT_EQ(out[k], c.stored[k]) << k;
  }
  // A raw NaN is taken as 0, other raw channels as they are.
  QmRgbColors colours;
  // This form takes raw channels and does not clamp: 2 and -1 are stored as given.
  // AddColorComponents and the QmRgbColor constructor do clamp, so the same three numbers can end
  // up as different colours depending on the way in.
  EXPECT_EQ(colours.AddColor(nan, 2.0f, -1.0f), 0u);
  float out[3];
  ASSERT_TRUE(colours.GetColor(0, out));
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[1], 2.0f);
  EXPECT_EQ(out[2], -1.0f);
}

// ---- kernel start, reset ----------------------------------------------------------

TEST_F(GraphicsTablesTest, KernelStartCreatesTheTenDefaultsAndNothingElse) {
  const QmLinePatterns& patterns = session->m_oLinePatterns;
  ASSERT_EQ(patterns.GetCount(), 10u);
  // The position in this list is the pattern's index, and styles and other tests refer to the
  // defaults by that number, so the order is part of the contract.
  const std::initializer_list<float> expected[10] = {{1000000, 0}, {1.5f, 0.5f}, {2, 2}, {3, 1.5f, 0.5f, 1.5f},
                                                     {7, 1, 1, 1, 1, 1}, {1, 1}, {4, 1.5f}, {7, 1, 1, 1},
                                                     {0, 1000000}, {0, 0}};
  for (uint32_t k = 0; k < 10; ++k) {
    const QmLinePattern& p = patterns.GetAt(k);
    EXPECT_TRUE(p.IsSameContent(Pattern(expected[k]))) << k;
    EXPECT_EQ(p.GetName(), nullptr);
    EXPECT_EQ(patterns.GetIdentities(k).GetCount(), 0u);
    const QmTArray<float>* dashes = GetStandardLinePatternDashes(k);
    ASSERT_NE(dashes, nullptr) << k;
    // The dash arrays are separate from the table's patterns and are made without spare room.
    EXPECT_EQ(dashes->GetCapacity(), dashes->GetCount());
    EXPECT_TRUE(Pattern(expected[k]).m_afLengths.GetCount() == dashes->GetCount());
  }
  // The accessors with a fixed number and the one taking an index return the same array, not equal
  // copies.
  EXPECT_EQ(GetStandardLinePatternDashes4(), GetStandardLinePatternDashes(4));
  EXPECT_EQ(GetDefaultDashTables(), GetStandardLinePatternDashes0());
  EXPECT_EQ(session->m_oColors.GetCount(), 0u);
  EXPECT_EQ(session->m_oMaterials.GetCount(), 0u);
  EXPECT_EQ(session->m_oPictures.GetCount(), 0u);
  EXPECT_EQ(session->m_oLineStyles.GetCount(), 0u);
}

TEST_F(GraphicsTablesTest, StopDeletesTheDashArraysAndAStartMakesThemAgain) {
  // One colour and one extra pattern are left behind on purpose, so that a restart that kept old
  // tables would show.
  session->m_oColors.AddColor(1, 0, 0);
  FindOrAddLinePattern(session->m_oLinePatterns, Pattern({5, 5}));
  StopKernel();
  // After the stop the accessors must return null and not the address of a deleted array.
  for (uint32_t k = 0; k < 10; ++k) EXPECT_EQ(GetStandardLinePatternDashes(k), nullptr);
  EXPECT_EQ(GetStandardLinePatternDashesByCode(1), nullptr);
  // The kernel is started again so that the stop in TearDown has a running one to end.
  ASSERT_EQ(StartKernel(0, nullptr), 0u);
  // The old pointer belongs to the stopped session and must not be used any more.
  session = GetGlobalSession();
  EXPECT_EQ(session->m_oColors.GetCount(), 0u);
  EXPECT_EQ(session->m_oLinePatterns.GetCount(), 10u);
  EXPECT_NE(GetStandardLinePatternDashes9(), nullptr);
}

TEST_F(GraphicsTablesTest, ResetIsRefusedWithAModelFileAndEmptiesEveryTableOtherwise) {
  session->m_oColors.AddColor(0, 1, 0);
  const uint32_t pattern = FindOrAddLinePattern(session->m_oLinePatterns, Pattern({9, 1}));
  EXPECT_EQ(pattern, 10u);
  session->m_oLineStyles.AddLineStyle(QmCategory1LineStyle());
  session->m_oMaterials.AddMaterial(QmCstPtr<QmMaterial>(new QmMaterialGeneric()));
  uint32_t picture = 0;
  ASSERT_EQ(AddEncodedPicture(kQmPicturePng, Bytes(4), picture), 0);
  {
    // The model file lives until the end of this block. While it exists Reset returns 0xFFFFFFFF
    // and leaves the five tables as they were; once the holder goes out of scope the same call
    // succeeds.
    QmCstPtr<QmModelFile> file = new QmModelFile();
    EXPECT_EQ(session->Reset(), 0xFFFFFFFFu);
    EXPECT_EQ(session->m_oColors.GetCount(), 1u);
    EXPECT_EQ(session->m_oLinePatterns.GetCount(), 11u);
    EXPECT_EQ(session->m_oLineStyles.GetCount(), 1u);
    EXPECT_EQ(session->m_oMaterials.GetCount(), 1u);
    EXPECT_EQ(session->m_oPictures.GetCount(), 1u);
  }
  EXPECT_EQ(session->Reset(), 0u);
  EXPECT_EQ(session->m_oColors.GetCount(), 0u);
  EXPECT_EQ(session->m_oLineStyles.GetCount(), 0u);
  EXPECT_EQ(session->m_oMaterials.GetCount(), 0u);
  EXPECT_EQ(session->m_oPictures.GetCount(), 0u);
  ASSERT_EQ(session->m_oLinePatterns.GetCount(), 10u);
  // The defaults keep their indices; the pattern added before is gone.
  EXPECT_EQ(FindOrAddLinePattern(session->m_oLinePatterns, Pattern({2, 2})), 2u);
  // The pattern gets index 10 again because its earlier entry was removed. An index to a pattern
  // beyond the defaults that was saved before a reset may name something else afterwards.
  EXPECT_EQ(FindOrAddLinePattern(session->m_oLinePatterns, Pattern({9, 1})), 10u);
}

// ---- line patterns -----------------------------------------------------------------

TEST_F(GraphicsTablesTest, LinePatternsMatchByContentOnly) {
  QmLinePatterns& table = session->m_oLinePatterns;
  // The rows run in order on one table, so an expected index depends on the rows before it. The
  // row named "x" finds entry 10, which the earlier row with phase 0.5 created. A pattern with a
  // NaN length gets a new entry with each add.
  const struct {
    QmLinePattern candidate;
    uint32_t index;
  } cases[] = {
      {Pattern({2, 2}, 0.0f, false, u"dashed"), 2},
      {Pattern({1, 1}), 5},                   // not {1.5, 0.5}
      {Pattern({1000000, 0}), 0},
      {Pattern({2, 2}, 0.5f), 10},            // another phase
      {Pattern({2, 2}, 0.0f, true), 11},      // real lengths
      {Pattern({2, 2, 2}), 12},               // another count
      {Pattern({2, 2}, 0.5f, false, u"x"), 10},
      {Pattern({std::numeric_limits<float>::quiet_NaN(), 1}), 13},
      {Pattern({std::numeric_limits<float>::quiet_NaN(), 1}), 14},  // NaN never matches
  };
  for (const auto& c : cases) EXPECT_EQ(FindOrAddLinePattern(table, c.candidate), c.index);
  // Added without a file structure the candidate keeps its identity.
  QmLinePattern named = Pattern({3, 3}, 0.0f, false, u"mine");
  const uint32_t index = FindOrAddLinePattern(table, named);
  QmLinePattern copy;
  table.GetLinePattern(copy, index);
  EXPECT_EQ(Text(copy.GetName()), Text(u"mine"));
  // The count is the first index out of range; reading it throws.
  EXPECT_THROW(table.GetLinePattern(copy, table.GetCount()), QmStrongAssertFailed);
}

TEST_F(GraphicsTablesTest, AFileStructureKeepsTheFirstIdentityItGave) {
  QmLinePatterns& table = session->m_oLinePatterns;
  // With a file structure the name goes into the entry's identity list under that file, and the
  // entry itself stays unnamed. Later adds of equal content find the entry whatever name they
  // carry.
  const uint32_t first = FindOrAddLinePattern(table, Pattern({6, 2}, 0, false, u"first"), kFileA);
  EXPECT_EQ(first, 10u);
  EXPECT_EQ(table.GetAt(first).GetName(), nullptr);  // the entry itself is content only
  EXPECT_EQ(FindOrAddLinePattern(table, Pattern({6, 2}, 0, false, u"second"), kFileA), first);
  EXPECT_EQ(FindOrAddLinePattern(table, Pattern({6, 2}, 0, false, u"other"), kFileB), first);
  // A zero identifier records nothing.
  EXPECT_EQ(FindOrAddLinePattern(table, Pattern({6, 2}, 0, false, u"none"), kNoFile), first);
  const QmFileStructureIdentities& ids = table.GetIdentities(first);
  ASSERT_EQ(ids.GetCount(), 2u);
  EXPECT_EQ(ids.Get(0).m_auiFileStructureId[3], 7u);  // sorted, first word first
  EXPECT_EQ(ids.Get(1).m_auiFileStructureId[0], 1u);

  const struct {
    const uint32_t* file;
    const char16_t* name;
  } cases[] = {{kFileA, u"first"}, {kFileB, u"other"}, {nullptr, nullptr}, {kNoFile, nullptr}};
  for (const auto& c : cases) {
    QmLinePattern copy;
    // The copy joins the shared content with the identity recorded for the asking file. No record
    // means no name, while the content is the same for all four readings.
    table.GetLinePattern(copy, first, c.file);
    if (c.name == nullptr) {
      EXPECT_EQ(copy.GetName(), nullptr);
    }
    else
      EXPECT_EQ(Text(copy.GetName()), Text(c.name));
    EXPECT_TRUE(copy.IsSameContent(Pattern({6, 2})));
  }
  // A default pattern found through a file structure gets its record too.
  EXPECT_EQ(FindOrAddLinePattern(table, Pattern({2, 2}, 0, false, u"dash"), kFileB), 2u);
  EXPECT_EQ(table.GetIdentities(2).GetCount(), 1u);
}

TEST(QmFileStructureIdentities, RecordsStaySortedAndTheFirstOfEachFileIsKept) {
  QmFileStructureIdentities ids;
  // Insert answers 0 for a new record, 1 if the file already has one, and -1 if it is refused. The
  // rows arrive unsorted, and the two identifiers starting with 3 differ in the last word alone,
  // so the order has to be decided there.
  const struct {
    uint32_t id[4];
    const char16_t* name;
    int32_t result;
  } cases[] = {
      {{5, 0, 0, 0}, u"five", 0},  {{1, 9, 9, 9}, u"one", 0},   {{3, 0, 0, 1}, u"three", 0},
      {{3, 0, 0, 0}, u"three0", 0}, {{5, 0, 0, 0}, u"again", 1}, {{0, 0, 0, 0}, u"zero", -1},
  };
  for (const auto& c : cases) {
    QmPRCBaseWithFileStructure record;
    record.SetNameW(c.name);
    for (int i = 0; i < 4; ++i) record.m_auiFileStructureId[i] = c.id[i];
    EXPECT_EQ(ids.Insert(record), c.result) << Text(c.name).size();
  }
  const char16_t* order[] = {u"one", u"three0", u"three", u"five"};
  ASSERT_EQ(ids.GetCount(), 4u);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Text(ids.Get(i).GetName()), Text(order[i]));
  const uint32_t five[4] = {5, 0, 0, 0}, absent[4] = {4, 0, 0, 0};
  ASSERT_NE(ids.Find(five), nullptr);
  EXPECT_EQ(Text(ids.Find(five)->GetName()), Text(u"five"));
  EXPECT_EQ(ids.Find(absent), nullptr);
  EXPECT_EQ(ids.Find(nullptr), nullptr);
  const QmFileStructureIdentities copy(ids);
  EXPECT_EQ(copy.GetCount(), 4u);
  // Copying a list copies its records: the first record of each list is a different object.
  EXPECT_NE(&copy.Get(0), &ids.Get(0));

  // A table's lists take a copy: later changes of the source stay out.
  std::vector<QmFileStructureIdentities> lists(2);
  // Two empty lists are present, so the appended one gets index 2, which is the value returned.
  EXPECT_EQ(AppendFileStructureIdentities(lists, ids), 2u);
  QmPRCBaseWithFileStructure later;
  later.m_auiFileStructureId[0] = 7;
  ids.Insert(later);
  EXPECT_EQ(lists[2].GetCount(), 4u);
  EXPECT_NE(&lists[2].Get(0), &ids.Get(0));
}

// ---- line styles -------------------------------------------------------------------

TEST_F(GraphicsTablesTest, StyleWordsReadAndWriteTheirBits) {
  // A new style has neither colour nor material and reads as opaque, 255, without that value
  // counting as defined.
  QmCategory1LineStyle style;
  EXPECT_EQ(style.GetRgbColorIndex(), -1);
  EXPECT_FALSE(style.IsMaterial());
  EXPECT_EQ(style.GetMaterialIndex(), -1);
  EXPECT_EQ(style.GetColorCode(), 0u);
  EXPECT_EQ(style.GetLinePatternIndex(), 0u);
  EXPECT_EQ(style.GetTransparency(), 255);
  EXPECT_FALSE(style.IsTransparencyDefined());

  // The top bit marks a material and the rest is its index, so 5 is stored as 0x80000005. The
  // value -1 gives 0xFFFFFFFF, where the top bit is set too; IsMaterial must therefore treat that
  // word as "none" before it looks at the bit.
  style.SetMaterialIndex(5);
  EXPECT_EQ(style.m_uiColourOrMaterial, 0x80000005u);
  EXPECT_TRUE(style.IsMaterial());
  EXPECT_EQ(style.GetMaterialIndex(), 5);
  EXPECT_EQ(style.GetRgbColorIndex(), -1);  // no such material
  style.SetMaterialIndex(-1);
  EXPECT_EQ(style.m_uiColourOrMaterial, 0xFFFFFFFFu);
  EXPECT_FALSE(style.IsMaterial());

  // Transparency and pattern index are set one after the other to show that writing one keeps the
  // other.
  style.SetTransparency(128);
  style.SetLinePatternIndex(3);
  EXPECT_TRUE(style.IsTransparencyDefined());
  EXPECT_EQ(style.GetLinePatternIndex(), 3u);
  // An index at or above the pattern count does not keep the former value 3; the style reads as
  // pattern 0 afterwards.
  style.SetLinePatternIndex(10);  // not below the count of 10
  EXPECT_EQ(style.GetLinePatternIndex(), 0u);
  // A style refers to a line pattern or to a vector picture. Once the picture index is set, the
  // line pattern index reads 0.
  style.SetVPictureIndex(3);
  EXPECT_EQ(style.GetLinePatternIndex(), 0u);
  EXPECT_EQ(style.GetVPictureIndex(), 3u);
  EXPECT_TRUE(style.IsTransparencyDefined());

  QmCategory1LineStyle opaque;
  opaque.SetTransparency(100);
  // Setting 255 is different from leaving the default: the value is the same, but it now counts as
  // defined.
  opaque.SetTransparency(255);
  EXPECT_TRUE(opaque.IsTransparencyDefined());
  EXPECT_EQ(opaque.GetTransparency(), 255);
  opaque.SetLinePatternIndex(40);  // out of range reads as pattern 0
  EXPECT_EQ(&opaque.GetLinePattern(), &session->m_oLinePatterns.GetAt(0));
}

TEST_F(GraphicsTablesTest, StylesAreOneEntryPerContent) {
  QmCategory1LineStyles& styles = session->m_oLineStyles;
  QmCategory1LineStyle base;
  base.SetRgbColorIndex(session->m_oColors.AddColor(0, 0, 1));
  QmCategory1LineStyle renamed(base);
  renamed.SetNameW(u"blue");
  QmCategory1LineStyle byte2(base);
  byte2.SetAdditional2(4);
  QmCategory1LineStyle wider(base);
  wider.m_fWidth = 0.2f;
  // A name makes no new entry, but the additional byte and the width do. The second add of byte2
  // finds entry 1, although another style was added in between.
  const struct {
    const QmCategory1LineStyle* style;
    uint16_t index;
  } cases[] = {{&base, 0}, {&renamed, 0}, {&byte2, 1}, {&wider, 2}, {&byte2, 1}};
  for (const auto& c : cases) EXPECT_EQ(styles.AddLineStyle(*c.style), c.index);

  QmRgbColor colour;
  styles.GetStyle(0)->GetRgbColor(colour);
  EXPECT_EQ(colour.GetColorCode(), 4u);
  EXPECT_EQ(styles.GetStyle(0)->GetColorCode(), 4u);

  // With a file structure: the identity goes to the list, the entry has none.
  const uint16_t named = styles.AddLineStyle(renamed, kFileA);
  EXPECT_EQ(named, 0u);
  QmCategory1LineStyle copy;
  styles.GetLineStyle(copy, 0, kFileA);
  EXPECT_EQ(Text(copy.GetName()), Text(u"blue"));
  styles.GetLineStyle(copy, 0);
  EXPECT_EQ(copy.GetName(), nullptr);
  EXPECT_THROW(styles.GetLineStyle(copy, 3), QmStrongAssertFailed);

  // Emptying the style array directly leaves no stale identity behind.
  styles.m_apStyles.Clear();
  QmCategory1LineStyle fresh;
  fresh.SetNameW(u"fresh");
  // Index 0 is given out again. File A had recorded "blue" for the old style there, so the add has
  // to notice that the identity lists no longer fit the array; otherwise A would read "blue" for
  // the new style.
  EXPECT_EQ(styles.AddLineStyle(fresh, kFileB), 0u);
  styles.GetLineStyle(copy, 0, kFileA);
  EXPECT_EQ(copy.GetName(), nullptr);
  styles.GetLineStyle(copy, 0, kFileB);
  EXPECT_EQ(Text(copy.GetName()), Text(u"fresh"));

  // The pattern and the material in the context of a file structure.
  FindOrAddLinePattern(session->m_oLinePatterns, Pattern({2, 2}, 0, false, u"dashes"), kFileB);
  QmCategory1LineStyle dashed;
  dashed.SetLinePatternIndex(2);
  QmLinePattern pattern;
  // The style stores a bare index. The name comes from the pattern table, under the file structure
  // passed in, so one style can show different names for different files.
  dashed.GetLinePatternInContext(pattern, kFileB);
  EXPECT_EQ(Text(pattern.GetName()), Text(u"dashes"));
  dashed.GetLinePatternInContext(pattern, kFileA);
  EXPECT_EQ(pattern.GetName(), nullptr);
  QmCstPtr<QmMaterial> material(new QmMaterialGeneric());
  material->SetNameW(u"paint");
  // The name "paint" is recorded for B alone, since the table stores the content without it.
  // Asking without a file structure therefore gives an unnamed material.
  dashed.SetMaterialIndex(static_cast<int32_t>(session->m_oMaterials.AddMaterial(material, false, kFileB)));
  QmCstPtr<QmMaterial> inContext;
  dashed.GetMaterialInContext(inContext, kFileB);
  EXPECT_EQ(Text(inContext->GetName()), Text(u"paint"));
  dashed.GetMaterialInContext(inContext, nullptr);
  EXPECT_EQ(inContext->GetName(), nullptr);
}

TEST_F(GraphicsTablesTest, StylesFromDashesUseTheDefaultPatterns) {
  // Constructing a style from dashes finds or adds the pattern in the session's table. Code 0 does
  // not mean a new pattern: {2, 2} is default 2 and has code 0, just like {8, 8}, which is added
  // at 10.
  const struct {
    std::initializer_list<float> dashes;
    uint32_t pattern;
    int32_t code;
  } cases[] = {{{1000000, 0}, 0, 1}, {{1, 1}, 5, 5}, {{4, 1.5f}, 6, 2}, {{3, 1.5f, 0.5f, 1.5f}, 3, 4},
               {{7, 1, 1, 1, 1, 1}, 4, 3}, {{2, 2}, 2, 0}, {{8, 8}, 10, 0}};
  for (const auto& c : cases) {
    const QmCategory1LineStyle style(0, false, Floats(c.dashes), 0.1f, 255, false);
    EXPECT_EQ(style.GetLinePatternIndex(), c.pattern);
    EXPECT_EQ(style.GetStandardLinePatternCode(), c.code);
    // The value 10, the number of defaults, is returned for a pattern that is not one of them.
    EXPECT_EQ(style.GetStandardLinePatternIndex(), c.pattern < 10 ? c.pattern : 10u);
  }
  EXPECT_EQ(session->m_oLinePatterns.GetCount(), 11u);

  // This numbering is not the reverse of GetStandardLinePatternCode: that one gives 5 for pattern
  // 5, whereas code 5 here selects array 4. Codes 4 and 9 steps apart can share an array, as 5 and
  // 9 do, and 0, 10 and -3 fall back to array 9.
  const struct {
    int32_t code;
    uint32_t pattern;
  } codes[] = {{1, 0}, {5, 4}, {8, 7}, {9, 4}, {0, 9}, {10, 9}, {-3, 9}};
  for (const auto& c : codes)
    EXPECT_EQ(GetStandardLinePatternDashesByCode(c.code), GetStandardLinePatternDashes(c.pattern)) << c.code;
}

TEST_F(GraphicsTablesTest, AMaterialStyleReadsItsColourThroughTheMaterial) {
  uint32_t material = 0;
  const uint32_t style =
      AddMaterialLineStyle(material, QmRgbColor(1, 0, 0), QmRgbColor(0, 1, 0), QmRgbColor(0, 0, 0),
                           QmRgbColor(1, 1, 1), 0.5f, 0.5f, 1, 1, 1, QmString(u"green"));
  EXPECT_EQ(material, 0u);
  EXPECT_EQ(style, 0u);
  const QmCategory1LineStyle* s = session->m_oLineStyles.GetStyle(style);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->IsMaterial());
  EXPECT_EQ(s->GetMaterialIndex(), 0);
  // The style's transparency comes from the alpha that follows the shininess: 0.5 * 255 is 127.5,
  // cut to 127.
  EXPECT_EQ(s->GetTransparency(), 127);
  EXPECT_TRUE(s->IsTransparencyDefined());
  EXPECT_EQ(s->GetLinePatternIndex(), 0u);
  // The colour table was empty, so the ambient red got index 0 and the diffuse green index 3. The
  // colour code in the next check is 3 as well, but there it means green.
  EXPECT_EQ(s->GetRgbColorIndex(), 3);  // the diffuse colour
  EXPECT_EQ(s->GetColorCode(), 3u);
  QmCstPtr<QmMaterial> m;
  s->GetMaterial(m);
  // The style hands out the table's own entry, not a copy as QmMaterials::GetMaterial does, so a
  // change made through this holder would change the entry.
  EXPECT_EQ(m.Get(), session->m_oMaterials.GetAt(0));
  EXPECT_EQ(Text(m->GetName()), Text(u"green"));
  // The same values again are the same material and style.
  EXPECT_EQ(AddMaterialLineStyleIndex(QmRgbColor(1, 0, 0), QmRgbColor(0, 1, 0), QmRgbColor(0, 0, 0),
                                      QmRgbColor(1, 1, 1), 0.5f, 0.5f, 1, 1, 1, QmString(u"green")),
            0u);
  // An alpha outside [0, 1] gives a defined transparency.
  const uint32_t wild = AddMaterialLineStyleIndex(QmRgbColor(), QmRgbColor(), QmRgbColor(), QmRgbColor(), 0,
                                                  std::numeric_limits<float>::quiet_NaN(), 1, 1, 1, QmString());
  // In C++ converting NaN to an integer has no defined result, so the value has to be caught
  // before the cast; it becomes 0.
  EXPECT_EQ(session->m_oLineStyles.GetStyle(wild)->GetTransparency(), 0);
  QmCategory1LineStyle none;
  none.SetMaterialIndex(9);
  // Reading a material that does not exist throws, while asking such a style for its colour index
  // gives -1.
  EXPECT_THROW(none.GetMaterial(m), QmStrongAssertFailed);
}

// ---- materials ---------------------------------------------------------------------

TEST_F(GraphicsTablesTest, ADefaultGenericMaterialHasNoColour) {
  const QmMaterialGeneric generic;
  // The sevens show that a getter which returns false leaves the output alone. The forms returning
  // a QmRgbColor cannot report failure and give black instead.
  float out[3] = {7, 7, 7};
  EXPECT_FALSE(generic.GetAmbientColor(out));
  EXPECT_FALSE(generic.GetDiffuseColor(out));
  EXPECT_FALSE(generic.GetEmissiveColor(out));
  EXPECT_FALSE(generic.GetSpecularColor(out));
  EXPECT_EQ(out[0], 7.0f);
  for (const QmRgbColor& c : {generic.GetAmbientRgbColor(), generic.GetDiffuseRgbColor(),
                              generic.GetEmissiveRgbColor(), generic.GetSpecularRgbColor()})
    EXPECT_EQ(c.GetColorCode(), 1u);
  EXPECT_EQ(generic.GetShininess(), 0.0f);
  EXPECT_EQ(generic.GetDiffuseAlpha(), 1.0f);
  QmTArray<unsigned int> indices;
  // The array is filled beforehand to show that listing empties it. It still reserves room for
  // four indexes, one for each of the material's colours.
  indices.Append(5);
  EXPECT_EQ(generic.GetRgbColorIndexes(indices), 0u);
  EXPECT_EQ(indices.GetCount(), 0u);
  EXPECT_EQ(indices.GetCapacity(), 4u);
}

TEST_F(GraphicsTablesTest, MaterialsCompareKindContentAndIdentity) {
  QmMaterials& materials = session->m_oMaterials;
  // Each call makes a new object, so a match in the table comes from comparing contents and not
  // addresses.
  auto generic = [](const char16_t* name, float shininess = 0.5f) {
    QmCstPtr<QmMaterial> m(new QmMaterialGeneric(0u, 3u, 0xFFFFFFFFu, 0u, shininess, 1, 1, 1, 1));
    if (name != nullptr) m->SetNameW(name);
    return m;
  };
  QmCstPtr<QmMaterial> proe(new QmMaterialProe(0, 0.5f, 0.5f, 3, 1.0f, 0.5f));
  auto* catia = new QmMaterialCatiav5();
  catia->SetValues(0, 2.0);
  QmCstPtr<QmMaterial> catiaHeld(catia);
  // In this table the name counts: steel, iron and the unnamed material have equal values but get
  // entries 0, 1 and 2. The shininess counts as well, and so does the material class.
  const struct {
    QmCstPtr<QmMaterial> candidate;
    uint32_t index;
  } cases[] = {
      {generic(u"steel"), 0}, {generic(u"steel"), 0}, {generic(u"iron"), 1}, {generic(nullptr), 2},
      {generic(u"steel", 0.25f), 3}, {proe, 4}, {catiaHeld, 5}, {proe, 4},
  };
  for (const auto& c : cases) EXPECT_EQ(materials.AddMaterial(c.candidate), c.index);
  // The table holds the candidate itself.
  EXPECT_EQ(materials.GetAt(4), proe.Get());
  // Each class has its own comparison, so different classes are compared from both sides.
  EXPECT_FALSE(proe->IsEqual(*catia, true));
  EXPECT_FALSE(catia->IsEqual(*proe, true));
  EXPECT_FALSE(materials.GetAt(0)->IsEqual(*proe, true));
  // With true as second argument IsEqual passes over the name, so "steel" equals "other" here
  // although AddMaterial would keep them apart.
  EXPECT_TRUE(materials.GetAt(0)->IsEqual(*generic(u"other"), true));
  EXPECT_EQ(materials.AddMaterial(QmCstPtr<QmMaterial>()), 0xFFFFFFFFu);

  QmCstPtr<QmMaterial> copy;
  materials.GetMaterial(copy, 4);
  EXPECT_NE(copy.Get(), proe.Get());
  EXPECT_EQ(copy->GetFormatIndex(), 16u);
  EXPECT_THROW(materials.GetMaterial(copy, materials.GetCount()), QmStrongAssertFailed);
}

TEST_F(GraphicsTablesTest, MaterialColourIndicesListAndRemapOnce) {
  QmMaterialGeneric generic(3u, 6u, 3u, 0xFFFFFFFFu, 0, 1, 1, 1, 1);
  QmTArray<unsigned int> indices;
  generic.GetRgbColorIndexes(indices);
  // Ambient and emissive share index 3, which is listed once, and the unset specular is left out.
  ASSERT_EQ(indices.GetCount(), 2u);
  EXPECT_EQ(indices[0], 3u);
  EXPECT_EQ(indices[1], 6u);
  const QmTArray<unsigned int> empty;
  // Empty arrays are accepted here and change nothing, whereas a dotting fill pattern answers them
  // with 20.
  EXPECT_EQ(generic.RemapRgbColorIndexes(empty, empty), 0);
  EXPECT_EQ(generic.m_iAmbient, 3);

  QmTArray<unsigned int> from, to;
  from.Append(3);
  from.Append(6);
  to.Append(0);
  to.Append(3);
  // Each field is mapped once from its old value: 6 becomes 3 and stays there, although 3 is
  // itself mapped to 0. Working through the pairs one after the other over the whole material
  // could turn it into 0.
  EXPECT_EQ(generic.RemapRgbColorIndexes(from, to), 0);
  EXPECT_EQ(generic.m_iAmbient, 0);
  EXPECT_EQ(generic.m_iDiffuse, 3);  // not remapped a second time
  EXPECT_EQ(generic.m_iEmissive, 0);
  EXPECT_EQ(generic.m_iSpecular, -1);
  to.Append(9);
  // Three new indexes against two old ones do not pair up, so the call is refused.
  EXPECT_EQ(generic.RemapRgbColorIndexes(from, to), -1);

  QmMaterialProe proe(6, 1, 1, 6, 1, 0);
  proe.GetRgbColorIndexes(indices);
  ASSERT_EQ(indices.GetCount(), 1u);
  EXPECT_EQ(indices.GetCapacity(), 2u);
}

TEST_F(GraphicsTablesTest, MaterialGettersReadTheSessionColours) {
  QmRgbColors& colours = session->m_oColors;
  const uint32_t grey = colours.AddColor(0.5f, 0.5f, 0.5f);
  const uint32_t red = colours.AddColor(1.0f, 0.0f, 0.0f);
  const QmMaterialGeneric generic(QmRgbColor(1, 0, 0), QmRgbColor(0.5f, 0.5f, 0.5f), QmRgbColor(0, 0, 1),
                                  QmRgbColor(1, 0, 0), 0.25f, 0.5f, 0.5f, 0.5f, 0.5f);
  // The constructor taking colours finds or adds them in the session's table. Red and grey are
  // found there, and the blue of the emissive colour is added as the third entry.
  EXPECT_EQ(generic.m_iAmbient, static_cast<int32_t>(red));
  EXPECT_EQ(generic.GetRgbColorIndex(), static_cast<int32_t>(grey));
  EXPECT_EQ(generic.GetEmissiveRgbColor().GetColorCode(), 4u);
  EXPECT_EQ(colours.GetCount(), 3u);

  // The colours are products of an indexed colour and a factor: ambient is grey 0.5 * 2 = 1,
  // diffuse is grey 0.5 * 0.5 = 0.25, and specular is red 1 * 0.5 = 0.5. The last argument comes
  // back as the shininess.
  const QmMaterialProe proe(grey, 2.0f, 0.5f, red, 0.5f, 0.75f);
  float out[3];
  ASSERT_TRUE(proe.GetAmbientColor(out));
  EXPECT_EQ(out[0], 1.0f);
  ASSERT_TRUE(proe.GetSpecularColor(out));
  EXPECT_EQ(out[0], 0.5f);
  EXPECT_EQ(proe.GetDiffuseRgbColor().m_fRed, 0.25f);
  ASSERT_TRUE(proe.GetEmissiveColor(out));
  EXPECT_EQ(out[2], 0.0f);
  EXPECT_EQ(proe.GetShininess(), 0.75f);
  // A factor above 1 is clamped in the colour form.
  const QmMaterialProe bright(red, 3.0f, 1, red, 1, 0);
  EXPECT_EQ(bright.GetAmbientRgbColor().m_fRed, 1.0f);
  // An unset colour index reports no colour.
  const QmMaterialProe unset;
  EXPECT_FALSE(unset.GetAmbientColor(out));
  QmMaterialCatiav5 catia;
  EXPECT_FALSE(catia.GetAmbientColor(out));
  // A negative factor makes HasValue false, but the colour is still found through its index.
  catia.SetValues(static_cast<int32_t>(red), -1.0);
  EXPECT_TRUE(catia.GetAmbientColor(out));
  EXPECT_FALSE(catia.HasValue());
  EXPECT_FALSE(catia.IsKindFlagA());
  EXPECT_TRUE(catia.IsKindFlagB());
}

TEST_F(GraphicsTablesTest, AFileStructureStoresAContentCopyUnlessTheMaterialIsPhysicallyBased) {
  QmMaterials& materials = session->m_oMaterials;
  QmCstPtr<QmMaterial> plain(new QmMaterialGeneric(0u, 0u, 0u, 0u, 1, 1, 1, 1, 1));
  plain->SetNameW(u"plain");
  const uint32_t a = materials.AddMaterial(plain, false, kFileA);
  // With a file structure the table stores a copy without the name, so the caller's object remains
  // separate and can be changed without affecting the entry.
  EXPECT_NE(materials.GetAt(a), plain.Get());
  EXPECT_EQ(materials.GetAt(a)->GetName(), nullptr);
  QmCstPtr<QmMaterial> copy;
  materials.GetMaterial(copy, a, kFileA);
  EXPECT_EQ(Text(copy->GetName()), Text(u"plain"));
  materials.GetMaterial(copy, a, kFileB);
  EXPECT_EQ(copy->GetName(), nullptr);

  QmCstPtr<QmMaterial> pbr(new QmMaterialGeneric(3u, 3u, 3u, 3u, 1, 1, 1, 1, 1));
  QmModellerAttribute metallic;
  metallic.SetTitle(QmString(u"MetallicFactor"));
  metallic.AddInteger(1);
  ASSERT_EQ(AddModellerAttribute(pbr.Get(), metallic), 0u);
  EXPECT_TRUE(pbr->HasPhysicallyBasedAttributes());
  EXPECT_FALSE(plain->HasPhysicallyBasedAttributes());
  const uint32_t b = materials.AddMaterial(pbr, false, kFileA);
  // The one attribute is enough to make the table keep the caller's object itself, so the
  // attribute can be found on the entry afterwards.
  EXPECT_EQ(materials.GetAt(b), pbr.Get());
  EXPECT_NE(FindModellerAttributeByTitle(static_cast<const QmPRCAllBase*>(materials.GetAt(b)),
                                         QmString(u"MetallicFactor")),
            nullptr);
  // One title makes the material physically based but is not the full set; the four titles added
  // next complete it.
  EXPECT_FALSE(HasPbrAttributeSet(*pbr));
  for (const char16_t* title : {u"AlphaMode", u"AlphaCutOff", u"NormalTextureFactor", u"OcclusionTextureFactor"}) {
    QmModellerAttribute attribute;
    attribute.SetTitle(QmString(title));
    attribute.AddInteger(1);
    // The table's entry is this same object, so the attributes added now belong to the entry too,
    // and the comparison below sees the full set on both sides.
    AddModellerAttribute(pbr.Get(), attribute);
  }
  EXPECT_TRUE(HasPbrAttributeSet(*pbr));
  // A generic material never equals one with the full set.
  QmCstPtr<QmMaterial> clone(pbr->Clone());
  EXPECT_FALSE(materials.GetAt(b)->IsEqual(*clone, true));
}

TEST_F(GraphicsTablesTest, ANamedMaterialAddedAgainForAFileStructureFindsItsEntry) {
  // Adds in order (name, file structure or null) and the entry each one
  // is expected at; then the name each file structure reads back from
  // entry 0.
  struct Add {
    const char16_t* name;
    const uint32_t* file;
    uint32_t entry;
  };
  struct Reading {
    const uint32_t* file;
    const char16_t* name;
  };
  const struct {
    const char* label;
    std::vector<Add> adds;
    uint32_t count;
    std::vector<Reading> readings;
  } cases[] = {
      {"twice for one file", {{u"steel", kFileA, 0}, {u"steel", kFileA, 0}}, 1, {{kFileA, u"steel"}}},
      {"then for another file",
       {{u"steel", kFileA, 0}, {u"steel", kFileB, 0}},
       1,
       {{kFileA, u"steel"}, {kFileB, u"steel"}}},
      {"first without a file", {{u"steel", nullptr, 0}, {u"steel", kFileA, 0}}, 1, {{kFileA, u"steel"}}},
      {"another name for the same file", {{u"steel", kFileA, 0}, {u"iron", kFileA, 1}}, 2, {{kFileA, u"steel"}}},
      {"another name for another file", {{u"steel", kFileA, 0}, {u"iron", kFileB, 1}}, 2, {{kFileB, nullptr}}},
      // A file that knows an entry by another name is not given it: "iron"
      // for A goes to the entry B knows as "iron", "steel" for B to the one
      // A knows as "steel".
      {"a name the file knows otherwise",
       {{u"steel", kFileA, 0}, {u"iron", kFileB, 1}, {u"iron", kFileA, 1}, {u"steel", kFileB, 0}},
       2,
       {{kFileA, u"steel"}, {kFileB, u"steel"}}},
      // Without a file structure only the entry's own identity counts.
      {"then without a file", {{u"steel", kFileA, 0}, {u"steel", nullptr, 1}}, 2, {{nullptr, nullptr}}},
  };
  QmMaterials& materials = session->m_oMaterials;
  for (const auto& c : cases) {
    // Each case starts with an empty table, since its expected entries count from 0.
    materials.Clear();
    for (const Add& add : c.adds) {
      // The values are the same in all adds, so name and file structure alone decide which entry
      // is found.
      QmCstPtr<QmMaterial> candidate(new QmMaterialGeneric(0u, 3u, 0u, 0u, 0.5f, 1, 1, 1, 1));
      candidate->SetNameW(add.name);
      EXPECT_EQ(materials.AddMaterial(candidate, false, add.file), add.entry) << c.label;
    }
    EXPECT_EQ(materials.GetCount(), c.count) << c.label;
    for (const Reading& reading : c.readings) {
      QmCstPtr<QmMaterial> copy;
      materials.GetMaterial(copy, 0, reading.file);
      EXPECT_EQ(Text(copy->GetName()), Text(reading.name)) << c.label;
    }
  }
}

// ---- pictures ----------------------------------------------------------------------

TEST(QmPicture, BitmapCreationChecksFormatAndSize) {
  // The data needs at least width * height * bytes per pixel: 12 for 2 by 2 in RGB, and 8 for grey
  // with alpha, so 7 is too short. For 0x40000000 by 4 the pixel count is 2 to the power 32, which
  // would wrap to 0 in 32 bits and let 16 bytes pass. Encoded and text formats are refused with
  // 20.
  const struct {
    uint32_t format, bytes, width, height;
    int32_t status;
  } cases[] = {
      {kQmPictureRgb, 12, 2, 2, 0},          {kQmPictureRgb, 11, 2, 2, -1},
      {kQmPictureRgba, 16, 2, 2, 0},         {kQmPictureGrey, 4, 2, 2, 0},
      {kQmPictureGreyAlpha, 7, 2, 2, -1},    {kQmPictureRgb, 13, 2, 2, 0},  // extra bytes kept
      {kQmPicturePng, 12, 2, 2, 20},         {kQmPictureText, 12, 2, 2, 20},
      {kQmPictureRgba, 16, 0x40000000u, 4, -1},  // the product does not fit in 32 bits
      {kQmPictureRgb, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    QmCstPtr<QmPicture> picture;
    EXPECT_EQ(CreateBitmapPicture(c.format, Bytes(c.bytes), c.width, c.height, picture), c.status) << c.format;
    EXPECT_EQ(static_cast<bool>(picture), c.status == 0);
    if (picture) {
      EXPECT_EQ(picture->m_aucData.GetCount(), c.bytes);
      EXPECT_EQ(picture->m_uiWidth, c.width);
    }
  }
  const struct {
    uint32_t prc, code;
  } formats[] = {{0, 2}, {3, 5}, {5, 7}, {6, 0}, {100, 0}};
  for (const auto& f : formats) {
    // The value 99 makes sure that the code is written. Unknown formats such as 6 and 100 give
    // code 0 and still status 0, so a caller has to look at the code.
    uint32_t code = 99;
    EXPECT_EQ(PrcToPictureFormat(f.prc, code), 0);
    EXPECT_EQ(code, f.code);
  }
  uint32_t prc = 0;
  PictureFormatToPrc(kQmPictureJpeg, prc);
  EXPECT_EQ(prc, 1u);
}

TEST_F(GraphicsTablesTest, PicturesAreOneEntryPerContent) {
  QmPictures& pictures = session->m_oPictures;
  uint32_t png = 0, again = 0, jpeg = 0, rgb = 0, rgba = 0, rgbAgain = 0;
  EXPECT_EQ(AddEncodedPicture(kQmPicturePng, Bytes(8), png), 0);
  EXPECT_EQ(AddEncodedPicture(kQmPicturePng, Bytes(8), again), 0);
  EXPECT_EQ(AddEncodedPicture(kQmPictureJpeg, Bytes(8), jpeg), 0);
  // Format takes part in the comparison: the same 16 bytes and size as RGB and as RGBA make two
  // entries.
  EXPECT_EQ(AddBitmapPicture(kQmPictureRgb, Bytes(16), 2, 2, rgb), 0);
  EXPECT_EQ(AddBitmapPicture(kQmPictureRgba, Bytes(16), 2, 2, rgba), 0);
  EXPECT_EQ(AddBitmapPicture(kQmPictureRgb, Bytes(16), 2, 2, rgbAgain), 0);
  EXPECT_EQ(png, again);
  EXPECT_NE(png, jpeg);
  EXPECT_NE(rgb, rgba);
  EXPECT_EQ(rgb, rgbAgain);
  EXPECT_EQ(pictures.GetCount(), 4u);
  // A failed add must leave the caller's index alone, which the value 77 shows for both kinds of
  // failure.
  uint32_t untouched = 77;
  EXPECT_EQ(AddEncodedPicture(kQmPictureRgb, Bytes(8), untouched), 20);
  EXPECT_EQ(AddBitmapPicture(kQmPictureRgb, Bytes(3), 2, 2, untouched), -1);
  EXPECT_EQ(untouched, 77u);

  // The name does not take part; with a file structure it is recorded.
  QmCstPtr<QmPicture> named;
  CreatePicture(kQmPicturePng, Bytes(8), 0, 0, named);
  named->SetNameW(u"logo");
  QmPicture* raw = named.Get();
  // This extra reference keeps the object alive so that its count can be read after the call.
  // AddPicture finds an equal entry and drops the reference it was handed, which leaves 1, held by
  // the test.
  raw->AddReference();
  EXPECT_EQ(pictures.AddPicture(named, kFileA), png);
  EXPECT_FALSE(named);  // the reference was handed over
  EXPECT_EQ(raw->GetReferenceCount(), 1u);
  QmgCountedObject::Release(raw);
  QmCstPtr<QmPicture> copy;
  pictures.GetPicture(copy, png, kFileA);
  EXPECT_EQ(Text(copy->GetName()), Text(u"logo"));
  EXPECT_NE(copy.Get(), pictures.GetAt(png));
  EXPECT_TRUE(copy->IsEqual(*pictures.GetAt(png), true));
  EXPECT_THROW(pictures.GetPicture(copy, 4), QmStrongAssertFailed);
  QmCstPtr<QmPicture> none;
  EXPECT_EQ(pictures.AddPicture(none), 0xFFFFFFFFu);

  // SetPicture replaces within the count only, and always takes the holder.
  QmCstPtr<QmPicture> replacement;
  CreatePicture(kQmPictureBmp, Bytes(2), 0, 0, replacement);
  QmPicture* kept = replacement.Get();
  pictures.SetPicture(jpeg, replacement);
  EXPECT_FALSE(replacement);
  EXPECT_EQ(pictures.GetAt(jpeg), kept);
  CreatePicture(kQmPictureBmp, Bytes(2), 0, 0, replacement);
  // Index 99 lies outside the table, so nothing is replaced or added, but the holder is emptied
  // all the same. The caller cannot use the picture afterwards to tell whether it was taken.
  pictures.SetPicture(99, replacement);
  EXPECT_FALSE(replacement);
  EXPECT_EQ(pictures.GetCount(), 4u);
}

TEST_F(GraphicsTablesTest, ReplacingAPictureByNothingKeepsTheTableUsable) {
  QmPictures& pictures = session->m_oPictures;
  uint32_t first = 0, second = 0;
  ASSERT_EQ(AddEncodedPicture(kQmPicturePng, Bytes(8), first), 0);
  const QmPicture* kept = pictures.GetAt(first);
  QmCstPtr<QmPicture> empty;
  // An empty holder leaves the entry in place, so the slot does not become null.
  pictures.SetPicture(first, empty);
  EXPECT_EQ(pictures.GetAt(first), kept);
  // Later adds still scan the table: an equal picture is found, another
  // one added.
  EXPECT_EQ(AddEncodedPicture(kQmPicturePng, Bytes(8), second), 0);
  EXPECT_EQ(second, first);
  // These bytes run from 50 to 57 and the stored ones from 1 to 8, so this picture needs an entry
  // of its own.
  EXPECT_EQ(AddEncodedPicture(kQmPicturePng, Bytes(8, 50), second), 0);
  EXPECT_NE(second, first);
  EXPECT_EQ(pictures.GetCount(), 2u);
  QmCstPtr<QmPicture> copy;
  pictures.GetPicture(copy, first);
  EXPECT_TRUE(copy);
}

TEST_F(GraphicsTablesTest, TextPicturesKeepTheirTerminatedText) {
  uint32_t index = 0;
  EXPECT_EQ(AddTextPicture(kQmPictureText, QmString(u"hello"), index), 0);
  const QmPicture* picture = session->m_oPictures.GetAt(index);
  // Five characters and the terminating zero, which is stored as part of the data.
  ASSERT_EQ(picture->m_aucData.GetCount(), 6u);
  EXPECT_EQ(picture->m_aucData[5], 0);
  QmString text;
  EXPECT_EQ(GetPictureText(*picture, text), 0);
  EXPECT_EQ(Text(text.GetText()), Text(u"hello"));
  EXPECT_EQ(AddTextPicture(kQmPictureText, QmString(u"h\u00e9"), index), 0);
  // In UTF-8 the accented letter takes two bytes, so the sum is 1 + 2 + 1 with the terminating
  // zero.
  EXPECT_EQ(session->m_oPictures.GetAt(index)->m_aucData.GetCount(), 4u);
  EXPECT_EQ(AddTextPicture(kQmPicturePng, QmString(u"x"), index), 20);
  QmPicture png;
  png.m_uiFormat = kQmPicturePng;
  EXPECT_EQ(GetPictureText(png, text), 20);
  // Bytes without a terminating zero are read up to their end.
  QmPicture unterminated;
  unterminated.m_uiFormat = kQmPictureText;
  // The array holds three letters and no zero, so the reader has to stop at the byte count and
  // must not search beyond it.
  unterminated.m_aucData = Bytes(3, 'a');
  EXPECT_EQ(GetPictureText(unterminated, text), 0);
  EXPECT_EQ(Text(text.GetText()), Text(u"abc"));
}

TEST(QmGraphicsTables, WithoutASessionTheHelpersRefuse) {
  // This test uses no fixture and starts no kernel, so it depends on the tests before it having
  // stopped theirs.
  ASSERT_EQ(GetGlobalSession(), nullptr);
  uint32_t index = 5;
  EXPECT_EQ(AddEncodedPicture(kQmPicturePng, Bytes(2), index), -1);
  EXPECT_EQ(AddTextPicture(kQmPictureText, QmString(u"a"), index), -1);
  EXPECT_EQ(index, 5u);
  EXPECT_EQ(AddGenericMaterial(QmRgbColor(), QmRgbColor(), QmRgbColor(), QmRgbColor(), 0, 1, 1, 1, 1, QmString()),
            0xFFFFFFFFu);
  // Without a session there is no table to look the dashes up in. The constructor still succeeds,
  // and the style reads as pattern 0.
  const QmCategory1LineStyle style(0, false, Floats({2, 2}), 0.1f, 255, false);
  EXPECT_EQ(style.GetLinePatternIndex(), 0u);
  EXPECT_EQ(GetStandardLinePatternDashes0(), nullptr);
}

}  // namespace
