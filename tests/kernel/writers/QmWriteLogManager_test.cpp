// The writer's sections of a write log: header, options, writing phase and
// the report at the end.
#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "base/TPrintFunctions.h"
#include "qmos/Format.h"
#include "support/QmRecordedLines.h"
#include "writers/QmModelFileWriterData.h"
#include "writers/QmWriteLogManager.h"

namespace {

// Checks the writer's log text by installing a recording function as the message callback of a
// print table and comparing the recorded lines exactly. The recorded list is shared state reached
// through this reference, so the fixture empties it before and after each of its tests. The last
// test prints nothing and only follows the log's reference count.
std::vector<std::u16string>& g_aLines = testsupport::RecordedLines();
using testsupport::RecordLine;

class QmWriteLogManagerText : public ::testing::Test {
 protected:
  void SetUp() override {
    g_aLines.clear();
    m_oTable.m_message = &RecordLine;
  }
  void TearDown() override { g_aLines.clear(); }
  TPrintFunctions m_oTable;
};

TEST_F(QmWriteLogManagerText, HeaderOptionsAndPhase) {
  QmWriteLogManager log;
  // The header gives five lines and the other two sections three each, so eleven are expected. Two
  // blank lines meet wherever one section ends and the next begins.
  log.PrintWriterHeader(u"PRC", u"Bracket", u"/out/bracket.prc", &m_oTable);
  log.PrintWriterOptions(&m_oTable);
  log.PrintWritingPhase(&m_oTable);
  const std::vector<std::u16string> expected = {
      u"\n",
      u"PRC file writer\n",
      u"Exporting model : Bracket\n",
      u"In file         : /out/bracket.prc\n",
      u"\n",
      u"\n",
      u"---------- Writer options    --------------------------------------\n",
      u"\n",
      u"\n",
      u"---------- Writing phase     --------------------------------------\n",
      u"\n"};
  EXPECT_EQ(g_aLines, expected);
}

TEST_F(QmWriteLogManagerText, NullTextsPrintEmpty) {
  QmWriteLogManager log;
  // A null text leaves its label in place with nothing after it, and the header keeps its five
  // lines.
  log.PrintWriterHeader(u"PRC", QmString(), QmString(), &m_oTable);
  ASSERT_EQ(g_aLines.size(), 5u);
  EXPECT_EQ(g_aLines[2], u"Exporting model : \n");
  EXPECT_EQ(g_aLines[3], u"In file         : \n");
}

TEST_F(QmWriteLogManagerText, ReportIsTheTableUnlessSwitchedOff) {
  QmWriteLogManager log;
  // The 2 comes back as the count in the Point row checked at the end.
  log.AddCount(6, 2, -1);
  // The switch suppresses the printing only. The count added before it is kept and appears once
  // the report is switched on again.
  log.m_bReportOff = true;
  log.PrintWriterReport(&m_oTable);
  EXPECT_TRUE(g_aLines.empty());
  log.m_bReportOff = false;
  log.PrintWriterReport(&m_oTable);
  ASSERT_FALSE(g_aLines.empty());
  EXPECT_EQ(g_aLines[0], u"Standard:\n");
  EXPECT_EQ(g_aLines[4], u"  |      2 Point                  |    0    |                                |\n");
}

// The model-file writer data holds the write log shared with its caller.
TEST(QmWriteLogManager, WriterDataSharesItsLog) {
  QmCstPtr<QmWriteLogManager> log(new QmWriteLogManager);
  {
    QmModelFileWriterData data;
    EXPECT_EQ(data.m_pLogManager.Get(), nullptr);
    // The assignment takes a second reference, and the end of the inner scope gives it back
    // without destroying the log.
    data.m_pLogManager = log.Get();
    EXPECT_EQ(log->GetReferenceCount(), 2u);
  }
  EXPECT_EQ(log->GetReferenceCount(), 1u);
}

}  // namespace
