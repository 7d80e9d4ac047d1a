// The sewer's state and diagnostics: the level table, the level and dump
// variables read by every sewer, the log in the dump folder, the dumps and
// the timing report.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "kernel/serialization/StartedKernelTest.h"
#include "qmos/Text.h"
#include "support/ScratchDirectory.h"
#include "tools/sew/SewTimings.h"
#include "tools/sew/Sewer.h"
#include "tools/sew/SewingLevel.h"
#include "QmSampleBodies.h"
#include "topology/QmBrepData.h"
#include "topology/tools/QmToolStatus.h"

using namespace QmKernelTools::Sewing;

namespace {

// Any failure of stat counts as absent, and a directory counts as present, so the helper serves
// for folders as well as files. Symbolic links are followed, so a dangling link reads as absent.
bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

// A string without text yields an empty std::string; without the test a null pointer would reach
// the converter.
std::string Utf8(const QmString& text) {
  return text.GetText() != nullptr ? qmos::Utf16ToUtf8(text.GetText()) : std::string();
}

// Sets a variable for the scope, or removes it (null); the old value comes
// back at the end.
class ScopedVariable {
 public:
  // The old value is copied before the change because the pointer from getenv may become invalid
  // once setenv or unsetenv runs. m_old stays empty when the variable was not set, which the
  // destructor needs to tell "unset" from "set to an empty text".
  ScopedVariable(const char* name, const char* value) : m_name(name) {
    if (const char* old = std::getenv(name)) m_old = old;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  // Nested scopes on the same name unwind in reverse order, so an inner one gives back the value
  // set by the outer one.
  ~ScopedVariable() {
    if (m_old)
      ::setenv(m_name, m_old->c_str(), 1);
    else
      ::unsetenv(m_name);
  }

 private:
  // Only the pointer is kept, and the destructor uses it again, so the name must outlive this
  // object.
  const char* m_name;
  std::optional<std::string> m_old;
};

// The expected flags of one level. The selected pass is not part of the record because ExpectLevel
// requires -1 in every case.
struct LevelRecord {
  bool details, dumpModels;
  uint32_t level;
  bool dumpSteps;
};

void ExpectLevel(const SewingLevel& level, const LevelRecord& expected) {
  EXPECT_EQ(level.m_bDetails, expected.details);
  EXPECT_EQ(level.m_bDumpModels, expected.dumpModels);
  EXPECT_EQ(level.m_uiLevel, expected.level);
  EXPECT_EQ(level.m_iDumpPass, -1);
  EXPECT_EQ(level.m_bDumpSteps, expected.dumpSteps);
}

TEST(SewingLevelTable, EachLevelSetsItsFlags) {
  const struct {
    uint32_t level;
    LevelRecord expected;
  } cases[] = {
      {1, {true, true, 1, true}},   {2, {true, true, 2, true}},    {3, {true, true, 3, true}},
      {4, {true, false, 4, true}},  {5, {false, false, 5, false}}, {0, {false, false, 5, false}},
      {6, {false, false, 5, false}}, {0xFFFFFFFFu, {false, false, 5, false}},
  };
  // Each case starts from level 1, where all flags are on, with pass 3 selected. A Set that left a
  // field alone would therefore show: level 5 has to turn three flags off and put the pass back to
  // -1. Numbers outside 1 to 5, such as 0 or 6, give the record of level 5.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.level);
    SewingLevel level;
    level.Set(1);
    level.m_iDumpPass = 3;
    level.Set(c.level);
    ExpectLevel(level, c.expected);
  }
  // Level 5 is the default record.
  SewingLevel fresh, five;
  five.Set(5);
  ExpectLevel(fresh, {false, false, 5, false});
  EXPECT_EQ(fresh.m_bDetails, five.m_bDetails);
}

// Zero means that the text names no level. Leading blanks, a plus sign and trailing characters are
// tolerated, so " 2" gives 2 and "3x" gives 3, while a number too large for the integer types must
// give 0 and not wrap into the range.
TEST(SewingLevelTable, OnlyTheTextsOneToFiveNameALevel) {
  const struct {
    const char* text;
    uint32_t level;
  } cases[] = {
      {nullptr, 0}, {"", 0}, {"abc", 0}, {"0", 0}, {"6", 0}, {"-3", 0}, {"99999999999999999999", 0},
      {"1", 1},     {"5", 5}, {" 2", 2}, {"3x", 3}, {"+4", 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text != nullptr ? c.text : "(null)");
    EXPECT_EQ(SewingLevel::Parse(c.text), c.level);
  }
}

TEST(SewingLevelTable, APassDumpsAtTheLevelWhenSelectedWithDetails) {
  // Level 2 turns details on and leaves the pass at -1, which selects every pass: 0 and 7 both
  // dump at 2. With pass 1 selected, pass 0 drops to 5, the level with all flags off. Without
  // details even a selected pass gets 5.
  SewingLevel level;
  level.Set(2);
  EXPECT_EQ(level.DumpLevel(0), 2u);
  EXPECT_EQ(level.DumpLevel(7), 2u);
  level.m_iDumpPass = 1;
  EXPECT_EQ(level.DumpLevel(1), 2u);
  EXPECT_EQ(level.DumpLevel(0), 5u);
  level.m_iDumpPass = -1;
  level.m_bDetails = false;
  EXPECT_EQ(level.DumpLevel(0), 5u);
}

TEST(SewTimingsText, ListsTheTotalsInSecondsWithTheImprintBeforeTheLastPass) {
  // The fields hold milliseconds, so 2500 prints as 2.5. The passes 100, 1000 and 10 print in
  // order, with the imprint total placed ahead of the last one.
  SewTimings timings;
  timings.m_iTotalSew = 2500;
  timings.m_iPreparation = 250;
  timings.m_iTotalPass = 2000;
  timings.m_aPasses = {100, 1000, 10};
  timings.m_iImprint = 40;
  timings.m_iCumulCompare = 300;
  timings.m_iOrientate = 5;
  timings.m_iCumulBuildMap = 0;
  EXPECT_EQ(timings.ToText(),
            "\n### Sew Timings ###\nTotal sew 2.5\nTotal preparation 0.25\nTotal pass 2\n    Pass 0.1\n"
            "    Pass 1\nTotal imprint 0.04\n    Pass 0.01\nTotal cumul compare 0.3\n"
            "Total orientate brepmodel 0.005\nTotal cumul build map 0\n");
  // No pass: no imprint line.
  EXPECT_EQ(SewTimings().ToText().find("imprint"), std::string::npos);
}

TEST(SewTimingsText, TheTimerStoresOrAccumulatesOnce) {
  // Both start at 1000 so that the modes differ: storing replaces the value with the short elapsed
  // time, which must fall below 1000, while accumulating can only keep or raise it. The add timer
  // is not stopped by hand, so its result is read after the scope has ended.
  int32_t stored = 1000, accumulated = 1000;
  {
    SewTimer store(&stored, false);
    SewTimer add(&accumulated, true);
    store.Stop();
    store.Stop();
  }
  EXPECT_GE(stored, 0);
  EXPECT_LT(stored, 1000);
  EXPECT_GE(accumulated, 1000);
  // A timer without a target must be accepted, both when built and when destroyed.
  SewTimer none(nullptr, true);
}

// Googletest builds a new fixture object for each test, so m_oDir is built anew each time.
class SewerDiagnostics : public prctest::StartedKernelTest {
 protected:
  ScratchDirectory m_oDir{"sewdiag"};
};

TEST_F(SewerDiagnostics, AFreshSewerHoldsTheInitialValues) {
  // Removing the variable keeps a level set in the developer's environment from changing the
  // expected defaults.
  ScopedVariable level(kSewingLevelVariable, nullptr);
  QmTArray<QmBrepModel*> inputs;
  // Null inputs are enough here: they still count, and the test only looks at the state after
  // construction.
  inputs.Append(nullptr);
  inputs.Append(nullptr);
  SewingOptions options;
  options.m_dFinalTolerance = 0.1;
  Sewer sewer(inputs, &options, nullptr);
  EXPECT_EQ(sewer.m_uiInputCount, 2u);
  EXPECT_EQ(sewer.m_aInputModels.GetCount(), 2u);
  // The pointers are equal, so the sewer refers to the caller's options instead of a copy. The
  // options must outlive it, which the declaration order ensures here.
  EXPECT_EQ(sewer.m_pOptions, &options);
  EXPECT_EQ(sewer.m_dPassRatio, 1e-4);
  EXPECT_EQ(sewer.m_dRatioFactor, 10.0);
  EXPECT_EQ(sewer.m_dEndRatio, 1.0);
  EXPECT_EQ(sewer.m_dCurrentTolerance, 1e-4);
  EXPECT_EQ(sewer.m_dScale, 1.0);
  EXPECT_EQ(sewer.m_iPassNumber, 0);
  EXPECT_EQ(sewer.m_aWorkingBodies.GetCount(), 0u);
  EXPECT_EQ(sewer.m_aResultModels.GetCount(), 0u);
  ExpectLevel(sewer.GetLevel(), {false, false, 5, false});
  // Without options the sewer uses the defaults.
  Sewer plain(QmTArray<QmBrepModel*>(), nullptr, nullptr);
  ASSERT_NE(plain.m_pOptions, nullptr);
  EXPECT_EQ(plain.m_pOptions->m_dRatioFactor, 10.0);
  EXPECT_TRUE(plain.m_pOptions->m_bImprint);
  EXPECT_EQ(plain.m_pOptions->m_iComparisonSamples, 10);
}

TEST_F(SewerDiagnostics, TheVariablesDecideTheLevelAndTheLog) {
  const std::string folder = m_oDir.Path();
  const std::string file = m_oDir.File("plain-file");
  ASSERT_TRUE(m_oDir.WriteFile("plain-file", "keep"));
  // The name holds command substitutions, a blank and a semicolon but no slash, so mkdir can
  // create it as one plain directory.
  const std::string odd = m_oDir.File("$(touch ran) `touch ran2`;x");
  ASSERT_EQ(::mkdir(odd.c_str(), 0700), 0);
  const struct {
    const char* name;
    const char* level;
    std::optional<std::string> path;
    uint32_t expectedLevel;
    std::string logFolder;  // empty: no log
  } cases[] = {
      {"neither variable", nullptr, std::nullopt, 5, ""},
      {"a folder but no level", nullptr, folder, 5, ""},
      {"level 3 without a dump path falls back to 5", "3", std::nullopt, 5, ""},
      {"a level that is no number", "loud", folder, 5, ""},
      {"a level out of range", "9", folder, 5, ""},
      {"level 4 with a folder", "4", folder, 4, folder},
      {"level 1 with a folder and its separator", "1", folder + "/", 1, folder},
      {"a folder that does not exist: silent log", "2", folder + "/missing", 2, ""},
      {"a path naming a file is no folder", "2", file, 2, ""},
      {"shell text is part of the folder's name, never run", "3", odd, 3, odd},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScopedVariable level(kSewingLevelVariable, c.level);
    ScopedVariable path(kSewingDumpPathVariable, c.path ? c.path->c_str() : nullptr);
    // The log folder is given without a final separator, so the case with folder + "/" also checks
    // that the sewer's path does not get a doubled one.
    const std::string log = c.logFolder.empty() ? std::string() : c.logFolder + "/" + kSewingLogName;
    {
      Sewer sewer(QmTArray<QmBrepModel*>(), nullptr, nullptr);
      EXPECT_EQ(sewer.GetLevel().m_uiLevel, c.expectedLevel);
      EXPECT_EQ(sewer.GetLogPath(), log);
      if (!log.empty()) {
        // The sewer is still alive here, so the header must already have reached the file and not
        // wait in a buffer. With null options and no inputs it shows a final tolerance and an end
        // of 0.
        EXPECT_EQ(ScratchDirectory::ReadFile(log),
                  "[SEW] Sew 2.0.\n[SEW] Final Tolerance 0.000000e+00, Start 1.000000e-04, End 0.000000e+00, "
                  "Pass 0.\n[SEW] Nb Inputs : 0.\n\n");
      }
    }
    // The timing report is looked for only after the inner block, because it is written when the
    // sewer is destroyed.
    if (!log.empty()) {
      EXPECT_NE(ScratchDirectory::ReadFile(log).find("### Sew Timings ###"), std::string::npos);
    }
    // This bites only for cases that name the scratch folder but expect no log, such as the level
    // "loud": no log file may appear there.
    EXPECT_FALSE(Exists(folder + "/" + kSewingLogName) && log.empty() && c.path == folder);
    EXPECT_FALSE(Exists(folder + "/missing"));
    EXPECT_EQ(ScratchDirectory::ReadFile(file), "keep");
    EXPECT_FALSE(Exists(m_oDir.File("ran")));
    EXPECT_FALSE(Exists("ran2"));
    // The log is removed so that the next case starts without one.
    if (!log.empty()) ::unlink(log.c_str());
  }
}

TEST_F(SewerDiagnostics, AnExistingLogIsTruncatedAndDumpsLandInTheFolder) {
  ASSERT_TRUE(m_oDir.WriteFile(kSewingLogName, "an old log that is much longer than the new header\n"));
  ScopedVariable level(kSewingLevelVariable, "4");
  ScopedVariable path(kSewingDumpPathVariable, m_oDir.Path().c_str());
  Sewer sewer(QmTArray<QmBrepModel*>(), nullptr, nullptr);
  EXPECT_EQ(ScratchDirectory::ReadFile(m_oDir.File(kSewingLogName)).find("old log"), std::string::npos);
  sewer.Log("[SEW] pass %d\n", 3);
  // Level 4 has details on, so the detail line follows the pass line in the log.
  sewer.LogDetail("[SEW] detail %s\n", "x");
  EXPECT_NE(ScratchDirectory::ReadFile(m_oDir.File(kSewingLogName)).find("[SEW] pass 3\n[SEW] detail x\n"),
            std::string::npos);

  EXPECT_EQ(Utf8(sewer.DumpFileName("ALL_before_%d.prc", 2)), m_oDir.File("ALL_before_2.prc"));
  sewer.m_aWorkingBodies.Append(CreateSampleUnitCube());
  // The result is 0 for a written dump and also when dumping is off, as the next test shows, so
  // the file itself has to be read. Level 4 dumps steps although its model dumps are off.
  EXPECT_EQ(sewer.DumpBodies("ALL_before_%d.prc", 0), 0u);
  EXPECT_EQ(ScratchDirectory::ReadFile(m_oDir.File("ALL_before_0.prc")).substr(0, 3), "PRC");
}

TEST_F(SewerDiagnostics, NoDumpWithoutStepDumpsOrFolder) {
  ScopedVariable path(kSewingDumpPathVariable, m_oDir.Path().c_str());
  {
    // The folder is valid here, but level 5 has step dumps off.
    ScopedVariable level(kSewingLevelVariable, "5");
    Sewer sewer(QmTArray<QmBrepModel*>(), nullptr, nullptr);
    EXPECT_TRUE(sewer.DumpFileName("ALL_before_%d.prc", 0).IsEmpty());
    EXPECT_EQ(sewer.DumpBodies("ALL_before_%d.prc", 0), 0u);
  }
  {
    ScopedVariable level(kSewingLevelVariable, "2");
    // The reverse case: level 2 allows step dumps, but this inner variable hides the valid folder
    // behind one that does not exist.
    ScopedVariable missing(kSewingDumpPathVariable, m_oDir.File("missing").c_str());
    Sewer sewer(QmTArray<QmBrepModel*>(), nullptr, nullptr);
    EXPECT_TRUE(sewer.DumpFileName("ALL_before_%d.prc", 0).IsEmpty());
    EXPECT_EQ(sewer.DumpBodies("ALL_before_%d.prc", 0), 0u);
  }
  EXPECT_FALSE(Exists(m_oDir.File("ALL_before_0.prc")));
  // An empty folder joined to the name could have put the dump in the working directory, so that
  // place is checked too.
  EXPECT_FALSE(Exists("ALL_before_0.prc"));
}

}  // namespace
