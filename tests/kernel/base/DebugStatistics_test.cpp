#include "base/DebugStatistics.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "qmos/Env.h"
#include "qmos/Format.h"
#include "qmos/Text.h"

namespace {

std::string g_narrow;
std::string g_wide;

int NarrowPrint(const char* format, ...) {
  va_list args;
  va_start(args, format);
  g_narrow += qmos::VFormatNarrowString(format, args);
  va_end(args);
  return 0;
}

int WidePrint(const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  g_wide += qmos::Utf16ToUtf8(qmos::VFormatU16String(format, args));
  va_end(args);
  return 0;
}

// Sets exactly the given ZRVQ_DEBUG_STATISTICS variables and rebuilds the
// registry from the environment, as loading the library does.
void UseVariables(std::initializer_list<const char*> names) {
  for (const std::string& entry : qmos::EnvironmentBlock())
    if (entry.rfind("ZRVQ_DEBUG_STATISTICS", 0) == 0)
      qmos::UnsetEnv(entry.substr(0, entry.find('=')).c_str());
  for (const char* name : names) qmos::SetEnv(name, "1");
  RebuildDebugStatistics();
  g_narrow.clear();
  g_wide.clear();
}

std::string Line(const std::string& name) { return "\nDEBUG_STATISTICS " + name + "\n"; }

void Record(const char* name, const char* suffix = nullptr, const double* value = nullptr) {
  RecordDebugStatistic(nullptr, nullptr, &NarrowPrint, name, suffix, value);
}

TEST(DebugStatisticsTest, SuffixVariableAloneEnablesNothing) {
  UseVariables({"ZRVQ_DEBUG_STATISTICS_TESS"});
  EXPECT_FALSE(AreDebugStatisticsEnabled());
  Record("TESS_EVENT");
  EXPECT_EQ(g_narrow, "");
}

TEST(DebugStatisticsTest, EmptyVariableCountsAsUnset) {
  UseVariables({});
  qmos::SetEnv("ZRVQ_DEBUG_STATISTICS", "");
  RebuildDebugStatistics();
  EXPECT_FALSE(AreDebugStatisticsEnabled());
  Record("EVENT");
  EXPECT_EQ(g_narrow, "");
}

TEST(DebugStatisticsTest, EachNamePrintedOnceUnlessVerbose) {
  UseVariables({"ZRVQ_DEBUG_STATISTICS"});
  EXPECT_TRUE(AreDebugStatisticsEnabled());
  Record("B_EVENT");
  Record("A_EVENT");
  Record("B_EVENT");
  Record("A_EVENT");
  EXPECT_EQ(g_narrow, Line("B_EVENT") + Line("A_EVENT"));

  UseVariables({"ZRVQ_DEBUG_STATISTICS", "ZRVQ_DEBUG_STATISTICS_VERBOSE"});
  Record("B_EVENT");
  Record("B_EVENT");
  EXPECT_EQ(g_narrow, Line("B_EVENT") + Line("B_EVENT"));
}

TEST(DebugStatisticsTest, PrefixesPrintEveryTime) {
  UseVariables(
      {"ZRVQ_DEBUG_STATISTICS", "ZRVQ_DEBUG_STATISTICS_TESS", "ZRVQ_DEBUG_STATISTICS_BOOL"});
  Record("TESS_A");
  Record("TESS_A");
  Record("BOOL_X");
  Record("OTHER");
  Record("OTHER");
  Record("BOOL_X");
  EXPECT_EQ(g_narrow,
            Line("TESS_A") + Line("TESS_A") + Line("BOOL_X") + Line("OTHER") + Line("BOOL_X"));
}

TEST(DebugStatisticsTest, SuffixAndValue) {
  UseVariables({"ZRVQ_DEBUG_STATISTICS"});
  const double value = 1.5;
  Record("EVENT", "S1", &value);
  Record("EVENT", "S2", &value);  // the plain name was printed already
  EXPECT_EQ(g_narrow,
            Line("EVENT_S1") + "\nDEBUG_STATISTICS VALUE EVENT 1.500000\n" + Line("EVENT_S2"));
}

TEST(DebugStatisticsTest, OutputGoesToTheFirstGivenTarget) {
  UseVariables({"ZRVQ_DEBUG_STATISTICS_VERBOSE", "ZRVQ_DEBUG_STATISTICS"});
  RecordDebugStatistic(nullptr, &WidePrint, &NarrowPrint, "W_100%s", nullptr, nullptr);
  EXPECT_EQ(g_wide, Line("W_100%s"));  // a name is never taken as a format
  EXPECT_EQ(g_narrow, "");
  RecordDebugStatistic(nullptr, nullptr, &NarrowPrint, "N_%d", nullptr, nullptr);
  EXPECT_EQ(g_narrow, Line("N_%d"));

  testing::internal::CaptureStdout();
  RecordDebugStatistic(stdout, &WidePrint, &NarrowPrint, "S", nullptr, nullptr);
  std::fflush(stdout);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), Line("S"));
  EXPECT_EQ(g_wide, Line("W_100%s"));
  // Without any target, nothing happens.
  RecordDebugStatistic(nullptr, nullptr, nullptr, "NONE", nullptr, nullptr);
  RecordDebugStatistic(nullptr, nullptr, &NarrowPrint, nullptr, nullptr, nullptr);
  EXPECT_EQ(g_narrow, Line("N_%d"));
}

TEST(DebugStatisticsTest, LinesAreCutTo999Bytes) {
  UseVariables({"ZRVQ_DEBUG_STATISTICS"});
  const std::string name(2000, 'n');
  Record(name.c_str());
  EXPECT_EQ(g_narrow.size(), 999u);
  EXPECT_EQ(g_narrow.substr(0, 18), "\nDEBUG_STATISTICS ");
}

}  // namespace
