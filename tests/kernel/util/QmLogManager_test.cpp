// The log manager root: its counters and the log text it prints (the
// summary header and the "Standard:" table of the counts by kind).
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "base/TPrintFunctions.h"
#include "qmos/Format.h"
#include "support/QmClassCatalogueCheck.h"
#include "support/QmRecordedLines.h"
#include "util/QmLogManager.h"

namespace {

// Checks what the log manager counts and what it prints. Counts go in through the Add calls and
// are read back through GetCount or as printed text. The fixture's print table sends each message
// to RecordLine, and the captured lines are compared as whole lists, so order, padding and
// separators all matter. That list is shared, so the fixture empties it around each test, and a
// test that prints twice empties it in between.
std::vector<std::u16string>& g_aLines = testsupport::RecordedLines();
using testsupport::RecordLine;

class QmLogManagerText : public ::testing::Test {
 protected:
  void SetUp() override {
    g_aLines.clear();
    m_oTable.m_message = &RecordLine;
  }
  void TearDown() override { g_aLines.clear(); }
  TPrintFunctions m_oTable;
};

const std::u16string kHeader =
    u"           TO BE PROCESSED        |   FAIL  |         CREATED                 \n";
// Two blanks, 76 dashes and the line feed make 79 characters, the same length as the header.
const std::u16string kSeparator = u"  " + std::u16string(76, u'-') + u"\n";

TEST(QmLogManager, StartsWithZeroCounters) {
  qm::test::CheckDefaultConstruction(QM_CLASS_CASE(QmLogManager));
  QmLogManager log;
  EXPECT_EQ(log.m_uiEntityCount, 0u);
  EXPECT_EQ(log.m_uiErrorCount, 0u);
  EXPECT_EQ(log.m_uiWarningCount, 0u);
  EXPECT_EQ(log.m_ucEnabled, 0u);
  // The flag is negative: false means that the table is printed, so a new manager prints without
  // any set-up.
  EXPECT_FALSE(log.m_bReportOff);
}

// The second argument of AddStatusCount picks the counter: 0 adds to the entities, 1 to the
// created, 2 to the failed.
TEST(QmLogManager, SubItemCountsMarkTheirKind) {
  QmLogManager log;
  log.AddCount(1, 2, -1);
  ASSERT_NE(log.GetCount(1), nullptr);
  EXPECT_EQ(log.GetCount(1)->m_uiEntities, 2u);
  EXPECT_FALSE(log.GetCount(1)->m_bHasSubItems) << "-1 gives no sub-item count";
  log.AddCount(1, 1, 0);
  EXPECT_TRUE(log.GetCount(1)->m_bHasSubItems) << "a count of 0 is a count";
  log.AddCount(1, 1, 5);
  EXPECT_EQ(log.GetCount(1)->m_uiSubItems, 5u);
  // Entities add up over the calls, with or without sub-items: 2 + 1 + 1 = 4.
  EXPECT_EQ(log.GetCount(1)->m_uiEntities, 4u);

  log.AddStatusCount(2, 0, 3);
  log.AddStatusCount(2, 1, 4);
  log.AddStatusCount(2, 2, 5);
  log.AddFailCount(2, 1);
  // Status 3 must reach none of the counters checked below; the failed ones stay at 5 + 1 = 6.
  log.AddStatusCount(2, 3, 100);
  const QmLogManager::Count* count = log.GetCount(2);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->m_uiEntities, 3u);
  EXPECT_EQ(count->m_uiCreated, 4u);
  EXPECT_EQ(count->m_uiFailed, 6u);
}

TEST_F(QmLogManagerText, FreshLogPrintsAnEmptyTable) {
  QmLogManager log;
  log.PrintStandardTable(&m_oTable);
  // The two separators stand next to each other because no row comes between them.
  const std::vector<std::u16string> expected = {
      u"Standard:\n", u"\n", kHeader, kSeparator, kSeparator,
      u"         0                        |    0    |       0 TOTAL                   \n", u"\n"};
  EXPECT_EQ(g_aLines, expected);
  ASSERT_EQ(kHeader.size(), 2u + 76u + 1u);
}

// Rows of single and several created-as counts, a kind without
// created-as counts, and counts of kinds with nothing to process (not
// printed, not in the totals).
TEST_F(QmLogManagerText, TableRowsAndTotals) {
  QmLogManager log;
  log.AddCount(0, 2, 12);
  log.AddTypeCount(0, 0, 2, -1);
  log.AddCount(4, 5, -1);
  log.AddTypeCount(4, 3, 3, 7);
  log.AddTypeCount(4, 4, 2, -1);
  log.AddCount(5, 3, -1);
  log.AddFailCount(5, 1);
  // Kind 6 has created and failed counts but no entities, so it gets no row. Were it included, the
  // totals would show 10 failed and 15 created instead of 1 and 11.
  log.AddStatusCount(6, 1, 4);
  log.AddFailCount(6, 9);
  log.AddStatusCount(7, 0, 1);
  // Kind 7 has a created count but no created-as count, so its row shows the 4 under the kind's
  // own name.
  log.AddStatusCount(7, 1, 4);
  log.AddCount(30, 8, -1);  // outside the table's kinds
  log.PrintStandardTable(&m_oTable);
  // A kind with created-as counts stands between separators, and neighbouring blocks share one.
  // Kinds 5 and 7 have none and follow each other directly. The totals are 2 + 5 + 3 + 1 = 11
  // processed and 2 + 3 + 2 + 4 = 11 created.
  const std::vector<std::u16string> expected = {
      u"Standard:\n",
      u"\n",
      kHeader,
      kSeparator,
      u"  |      2 Solid [12]             |    0    |       2 Solid                  |\n",
      kSeparator,
      u"  |      5 Faceted surface        |    0    |       3 Faceted solid [7]      |\n",
      u"  |                                         |       2 Faceted surface        |\n",
      kSeparator,
      u"  |      3 Curve                  |    1    |                                |\n",
      u"  |      1 Coordinate system      |    0    |       4 Coordinate system      |\n",
      kSeparator,
      u"        11                        |    1    |      11 TOTAL                   \n",
      u"\n"};
  EXPECT_EQ(g_aLines, expected);
  // Printing reads the counters only: the same table again.
  g_aLines.clear();
  log.PrintStandardTable(&m_oTable);
  EXPECT_EQ(g_aLines, expected);
}

// A bracketed count of 0, a count wider than its cell (printed whole,
// without border), and a table ending with a block of created-as lines
// (whose separator is the last one).
TEST_F(QmLogManagerText, WideCountsAndAClosingBlock) {
  QmLogManager log;
  log.AddCount(0, 1, 0);
  // Ten digits take the place of the border, the padding and the gap before the name. The total is
  // 1 + 1234567890 + 2 = 1234567893.
  log.AddCount(6, 1234567890u, -1);
  log.AddCount(23, 2, -1);
  log.AddTypeCount(23, 0, 1, -1);
  log.AddTypeCount(23, 23, 1, -1);
  log.PrintStandardTable(&m_oTable);
  const std::vector<std::u16string> expected = {
      u"Standard:\n",
      u"\n",
      kHeader,
      kSeparator,
      u"  |      1 Solid [0]              |    0    |                                |\n",
      u"  1234567890Point                  |    0    |                                |\n",
      kSeparator,
      u"  |      2 BooleanOperation       |    0    |       1 Solid                  |\n",
      u"  |                                         |       1 BooleanOperation       |\n",
      kSeparator,
      u"  1234567893                       |    0    |       2 TOTAL                   \n",
      u"\n"};
  EXPECT_EQ(g_aLines, expected);
}

TEST_F(QmLogManagerText, ReportOffPrintsNoTableButKeepsCounting) {
  QmLogManager log;
  log.m_bReportOff = true;
  log.AddCount(5, 1, -1);
  log.PrintStandardTable(&m_oTable);
  EXPECT_TRUE(g_aLines.empty());
  EXPECT_EQ(log.GetCount(5)->m_uiEntities, 1u);
  // The flag is looked at when printing, so the count made while it was set appears now.
  log.m_bReportOff = false;
  log.PrintStandardTable(&m_oTable);
  ASSERT_GE(g_aLines.size(), 5u);
  EXPECT_EQ(g_aLines[4], u"  |      1 Curve                  |    0    |                                |\n");
}

TEST_F(QmLogManagerText, SummaryIsAFramedHeaderAndDetailsAHeadLine) {
  QmLogManager log;
  log.PrintSummary(&m_oTable);
  const std::u16string rule = u"-------------------------------------------------------------------\n";
  const std::vector<std::u16string> expected = {
      u"\n", rule, u"---------- Summary           --------------------------------------\n", rule, u"\n"};
  EXPECT_EQ(g_aLines, expected);
  g_aLines.clear();
  log.PrintDetails(&m_oTable);
  EXPECT_EQ(g_aLines, (std::vector<std::u16string>{u"\n", u"Details:\n", u"\n"}));
  // A table without message callback prints nothing (and does not fail).
  g_aLines.clear();
  // A copy, so the fixture's own table keeps its callback.
  TPrintFunctions silent = m_oTable;
  silent.m_message = nullptr;
  log.PrintSummary(&silent);
  log.PrintDetails(&silent);
  log.PrintStandardTable(&silent);
  EXPECT_TRUE(g_aLines.empty());
}

}  // namespace
