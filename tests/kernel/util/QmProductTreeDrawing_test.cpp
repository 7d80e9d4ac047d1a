// The drawing dump of product trees, the clean-up settings and the small
// records of the model utilities.
#include "util/QmProductTreeDrawing.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "QmSampleAssembly.h"
#include "core/QmCstPtr.h"
#include "product/QmProductOccurrence.h"
#include "qmos/Text.h"
#include "support/ScratchDirectory.h"
#include "util/QmCleanUpSettings.h"
#include "util/QmNotifyInterestingFileHandler.h"
#include "util/QmTripleValueRecord.h"

namespace {

// Checks the drawing dump by writing it to a scratch file and counting its records by kind, then
// covers two smaller subjects that need no file: the translation of clean-up settings into option
// flags, and the value records. The tree tests share one path: Draw dumps a tree, reads the file
// back, checks the shape of each line and returns the lines, and Count tallies them. The scratch
// directory belongs to the fixture, so each tree test writes into its own.
class QmProductTreeDrawing : public ::testing::Test {
 protected:
  std::u16string Path(const char* name) const { return qmos::Utf8ToUtf16(m_scratch.File(name)); }

  // The records of a drawing, after checking that each is well formed.
  std::vector<std::string> Draw(QmProductOccurrence* root, const char* name = "tree.txt") {
    // ASSERT macros need a function that returns void, so a failed dump is only recorded here and
    // the read below still runs.
    EXPECT_TRUE(DumpProductTreeDrawing(root, Path(name).c_str()));
    std::vector<std::string> lines;
    std::istringstream in(ScratchDirectory::ReadFile(m_scratch.File(name)));
    for (std::string line; std::getline(in, line);) {
      std::istringstream fields(line);
      std::string kind;
      fields >> kind;
      int numbers = 0;
      // Stops at the end of the line or at the first field that is not a number, so a word among
      // the coordinates lowers the count: "P 0 x 0" counts 1 and fails the check.
      for (double v; fields >> v;) ++numbers;
      EXPECT_TRUE((kind == "P" && numbers == 3) || (kind == "L" && numbers == 6)) << line;
      lines.push_back(line);
    }
    return lines;
  }

  static int Count(const std::vector<std::string>& lines, char kind) {
    int n = 0;
    // The comparison adds 0 or 1. An empty line would be compared by its terminating zero and
    // match no kind.
    for (const std::string& line : lines) n += line[0] == kind;
    return n;
  }

  ScratchDirectory m_scratch{"treedrawing"};
};

TEST_F(QmProductTreeDrawing, ALoneRootIsOnePoint) {
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  EXPECT_EQ(Draw(root.Get()), std::vector<std::string>{"P 0.000000 0.000000 0.000000"});
}

TEST_F(QmProductTreeDrawing, Glyphs) {
  struct Case {
    const char* what;
    int loadLevel;
    bool part, external;
    int lines;
  };
  // The glyphs add up: a part gives 5 segments, external data 5, both 10. Load level 5 overrides
  // them: the first case has a part and external data too, yet only the 2 strokes of the X are
  // drawn.
  const Case cases[] = {
      {"load error: an X", 5, true, true, 2},
      {"a part: a box", 4, true, false, 5},
      {"external data: a diamond and its own point", 4, false, true, 5},
      {"both", 4, true, true, 10},
  };
  QmSampleAssembly sample = BuildSampleAssembly();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<QmProductOccurrence> o(new QmProductOccurrence);
    o->m_sLoadState.m_iLoadLevel = c.loadLevel;
    if (c.part) o->SetPartDefinition(sample.m_pBlockPart.Get());
    QmCstPtr<QmProductOccurrence> external(new QmProductOccurrence);
    if (c.external) o->SetExternalData(external.Get());
    const std::vector<std::string> lines = Draw(o.Get());
    EXPECT_EQ(Count(lines, 'L'), c.lines);
    // The second point is the external occurrence's own. With a load error the external data is
    // not followed, so one point remains.
    EXPECT_EQ(Count(lines, 'P'), c.external && c.loadLevel != 5 ? 2 : 1);
    // Cuts the link while both occurrences are alive; external is declared after o, so its pointer
    // is released first.
    o->SetExternalData(nullptr);
  }
}

TEST_F(QmProductTreeDrawing, TheSampleAssembly) {
  QmSampleAssembly sample = BuildSampleAssembly();
  const std::vector<std::string> lines = Draw(sample.m_pRoot.Get());
  EXPECT_EQ(Count(lines, 'P'), 6);  // every occurrence once
  // Two dumps in a row start at the same cursor: the same file.
  EXPECT_EQ(Draw(sample.m_pRoot.Get(), "again.txt"), lines);
}

TEST_F(QmProductTreeDrawing, ASharedPrototypeIsDrawnOnce) {
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence), a(new QmProductOccurrence),
      b(new QmProductOccurrence), prototype(new QmProductOccurrence);
  a->SetPrototype(prototype.Get());
  b->SetPrototype(prototype.Get());
  root->AddChild(a.Get());
  root->AddChild(b.Get());
  const std::vector<std::string> lines = Draw(root.Get());
  // Root, a, b and one prototype make 4; a prototype drawn once per user would make 5.
  EXPECT_EQ(Count(lines, 'P'), 4);
}

TEST_F(QmProductTreeDrawing, BadCallsAndDeepTrees) {
  EXPECT_FALSE(DumpProductTreeDrawing(nullptr, Path("none.txt").c_str()));
  QmCstPtr<QmProductOccurrence> root(new QmProductOccurrence);
  EXPECT_FALSE(DumpProductTreeDrawing(root.Get(), nullptr));
  EXPECT_FALSE(DumpProductTreeDrawing(root.Get(), u""));
  // The dump does not create missing directories; it reports that the file could not be written.
  EXPECT_FALSE(DumpProductTreeDrawing(root.Get(), Path("no/such/dir/tree.txt").c_str()));
  // A chain deeper than the limit is drawn down to the limit.
  std::vector<QmProductOccurrence*> chain{root.Get()};
  for (uint32_t i = 0; i < kQmTreeDrawingMaxDepth + 200; ++i) {
    QmCstPtr<QmProductOccurrence> next(new QmProductOccurrence);
    // Both directions of the link are set by hand. The local pointer ends with each round, so the
    // child array keeps the occurrence alive and the raw pointers in chain valid.
    chain.back()->m_aChildren.Append(next.Get());
    next->m_pParent = chain.back();
    chain.push_back(next.Get());
  }
  // The root is at depth 0 and the limit itself is still drawn, hence the limit plus one, although
  // the chain holds 200 more.
  EXPECT_EQ(Count(Draw(root.Get()), 'P'), static_cast<int>(kQmTreeDrawingMaxDepth) + 1);
  // Taken apart from the deepest link up, so each release frees an occurrence without children
  // instead of nesting through the whole chain. Each occurrence is still held by its parent when
  // its turn comes.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->RemoveAllChildren();
}

TEST(QmCleanUpSettings, FillTheOptions) {
  struct Case {
    const char* what;
    void (*set)(QmCleanUpSettings&);
    uint32_t flags;
  };
  // Settings say what to keep and flags what to remove, so a setting turned false raises a bit.
  // Curves count only when construction items are dropped. The conversion mode is stored from bit
  // 9 up, so mode 2 gives 2 << 9 = 1024, and a larger value is cut to its field.
  const Case cases[] = {
      {"everything kept", [](QmCleanUpSettings&) {}, 0},
      {"no hidden items", [](QmCleanUpSettings& s) { s.m_bHiddenItems = false; }, kQmCleanHidden},
      {"no construction items", [](QmCleanUpSettings& s) { s.m_bConstructionItems = false; }, kQmCleanConstruction},
      {"no construction items nor curves",
       [](QmCleanUpSettings& s) {
         s.m_bConstructionItems = false;
         s.m_bCurves = true;
       },
       kQmCleanConstruction | kQmCleanCurves},
      {"curves alone ask nothing", [](QmCleanUpSettings& s) { s.m_bCurves = true; }, 0},
      {"no markups, no attributes",
       [](QmCleanUpSettings& s) {
         s.m_bMarkups = false;
         s.m_bAttributes = false;
       },
       kQmCleanMarkups | kQmCleanAttributes},
      {"centred", [](QmCleanUpSettings& s) { s.m_bCentre = true; }, kQmCleanCentre},
      {"conversion mode 2", [](QmCleanUpSettings& s) { s.m_uiConversion = 2; }, 2u << 9},
      {"a conversion mode too large stays in its bits", [](QmCleanUpSettings& s) { s.m_uiConversion = 0xFF; },
       kQmCleanConversion},
      {"excluded types",
       [](QmCleanUpSettings& s) {
         // The list takes effect only with this switch on; the last case gives the same three
         // types without it and expects no flag.
         s.m_bUseExcludedTypes = true;
         s.m_aExcludedTypes = {1000053, 1000025, 1000052};
       },
       kQmCleanSurfaces | kQmCleanSolids | kQmCleanWires},
      {"excluded types without the switch",
       [](QmCleanUpSettings& s) { s.m_aExcludedTypes = {1000053, 1000025, 1000052}; }, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QmCleanUpSettings settings;
    settings.m_dMinimumSize = 0.25;
    c.set(settings);
    QmCleanUpOptions options;
    // Starting with all bits set shows that the fill assigns the whole word and does not merely
    // add bits to it.
    options.m_uiFlags = 0xFFFFFFFF;
    FillCleanUpOptions(options, settings);
    EXPECT_EQ(options.m_uiFlags, c.flags);
    // 0.25 is exact in binary, so the doubles can be compared for equality.
    EXPECT_EQ(options.m_dMinimumSize, 0.25);
  }
}

TEST(QmUtilityRecords, Construction) {
  const QmTripleValueRecord plain;
  EXPECT_EQ(plain.m_ullFirst, 0u);
  EXPECT_EQ(plain.m_uiSecond, 0u);
  EXPECT_EQ(plain.m_dThird, 0.0);
  // 1 << 40 does not fit in 32 bits, so a first value narrowed on the way would not compare equal.
  const QmTripleValueRecord given(1ull << 40, 7, 2.5);
  EXPECT_EQ(given.m_ullFirst, 1ull << 40);
  EXPECT_EQ(given.m_uiSecond, 7u);
  EXPECT_EQ(given.m_dThird, 2.5);
  // Only construction and destruction are exercised; there is no state to compare.
  QmNotifyInterestingFileHandler* handler = new QmNotifyInterestingFileHandler;
  delete handler;
}

}  // namespace
