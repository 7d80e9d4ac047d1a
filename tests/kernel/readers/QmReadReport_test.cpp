// The read report: banners and framed headers, file information, the
// assembly table with its rows and summary, count tables, and the read
// option sections of a parameter block, as the lines printed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/TPrintFunctions.h"
#include "readers/QmReadLogManager.h"
#include "readers/QmReadParameters.h"
#include "support/QmRecordedLines.h"

namespace {

// This is a reference, not a copy: the tests read and clear the same list that the replaced
// message function fills.
std::vector<std::u16string>& g_aLines = testsupport::RecordedLines();

class ReadReport : public ::testing::Test {
 protected:
  // The whole table of print functions is saved before its message entry is replaced, and the list
  // is emptied so that lines from an earlier test cannot satisfy a check here.
  void SetUp() override {
    m_oSaved = g_PrintFunctions;
    g_PrintFunctions.m_message = &testsupport::RecordLine;
    g_aLines.clear();
  }
  // The print functions are global to the process, so the saved table must go back or later tests
  // would keep printing into the list.
  void TearDown() override {
    g_PrintFunctions = m_oSaved;
    g_aLines.clear();
  }
  // The lines are joined without a separator. Each printed text carries its own line breaks, so an
  // expected string has to spell them out.
  std::u16string All() const {
    std::u16string all;
    for (const std::u16string& line : g_aLines) all += line;
    return all;
  }
  TPrintFunctions m_oSaved;
};

TEST_F(ReadReport, BannersHeadersAndFileInformation) {
  QmReadLogManager log;
  log.PrintReaderHeader(QmString(u"STEP"), QmString(u"/d/part.stp"), QmString(u""));
  EXPECT_EQ(All(), u"\nSTEP file reader.\nReading data from file  : /d/part.stp\n\n");
  g_aLines.clear();
  log.m_bNoFilePath = true;
  // With the flag set, the path line is dropped although a path is passed. The third text, empty
  // in the first call, now takes a line of its own above the title.
  log.PrintReaderHeader(QmString(u"STEP"), QmString(u"/d/part.stp"), QmString(u"Lead"));
  EXPECT_EQ(All(), u"\nLead\nSTEP file reader.\n\n");
  g_aLines.clear();
  log.PrintReadingPhaseHeader();
  // The header comes as five separate prints. The title is the middle one, at index 2.
  ASSERT_EQ(g_aLines.size(), 5u);
  EXPECT_EQ(g_aLines[2], u"---------- Reading phase     --------------------------------------\n");
  g_aLines.clear();
  // The unit -9090.0 prints as N/A, while 25.4 further down prints as a number.
  log.PrintFileInformation(QmString(u"bolt"), QmString(u"5.2"), -9090.0);
  EXPECT_NE(All().find(u"Unit (multiple of mm)         : N/A\n"), std::u16string::npos);
  EXPECT_NE(All().find(u"Model name                    : bolt\n"), std::u16string::npos);
  g_aLines.clear();
  log.PrintUnit(25.4);
  EXPECT_EQ(All(), u"Unit (multiple of mm)         : 25.4\n");
  g_aLines.clear();
  log.m_bNoFileInformation = true;
  log.PrintFileInformation(QmString(u"bolt"), QmString(u"5.2"), 1.0);
  log.PrintFileInformationHeader();
  EXPECT_TRUE(g_aLines.empty());
}

TEST_F(ReadReport, AssemblyRowsTheirSettersAndTheTable) {
  QmReadLogManager log;
  // The second argument is the row, and -1 stands for the last one. On an empty table there is no
  // last row, and the call must do nothing.
  log.SetAssemblyEntryStatus(2u, -1);  // no row yet: nothing
  // The return value is the index of the new row, which the setters below take as their row
  // argument.
  EXPECT_EQ(log.StartSubpartAnalysis(QmString(u"top"), QmString(u"/a/top.asm")), 0);
  EXPECT_EQ(log.StartSubpartAnalysis(QmString(u"sub"), QmString(u"/a/sub.asm")), 1);
  log.IncrementOccurrenceCount(QmString(u"sub"));
  EXPECT_EQ(log.m_aAssemblyEntries[1].m_uiOccurrences, 1u);
  log.IncrementOccurrenceCount(QmString(u"sub"));
  EXPECT_EQ(log.m_aAssemblyEntries[1].m_uiOccurrences, 2u);
  // Rows are found by name, so a name without a row changes nothing and adds no row.
  log.IncrementOccurrenceCount(QmString(u"nobody"));
  EXPECT_EQ(log.AddAssemblyEntry(QmString(u"bolt"), QmString(u"/a/bolt.prt"), 7), 2);
  // Row -1 is the last row, here bolt at index 2. That is why bolt is the one indented by two more
  // spaces in the report.
  log.SetAssemblyEntryDepth(2, -1);
  // The argument type picks the setter: true marks row 0 as loaded, while the unsigned 2 on the
  // next line is a status number and gives "Not loaded".
  log.SetAssemblyEntryStatus(true, 0);
  log.SetAssemblyEntryStatus(2u, 1);
  log.SetAssemblyEntryOccurrenceCount(9, 5);  // no such row
  g_aLines.clear();
  log.PrintAssemblyReport();
  const std::u16string all = All();
  // Name width 4 + 2, status width "File not found" 14 + 2, occurrence 10 + 4.
  EXPECT_NE(all.find(u"  Name  Status            Occurrence  Path\n"), std::u16string::npos);
  // The occurrences of top were never counted, so its column shows "?" instead of a number. The
  // value sits in the middle of its 14 places: 6 spaces, the character, 7 spaces.
  EXPECT_NE(all.find(u"  top   Loaded                ?       /a/top.asm\n"), std::u16string::npos);
  EXPECT_NE(all.find(u"  sub   Not loaded            2       /a/sub.asm\n"), std::u16string::npos);
  // Status 7 counts as "File not found"; depth 2 puts two spaces first.
  EXPECT_NE(all.find(u"    bolt  File not found        0       /a/bolt.prt\n"), std::u16string::npos);
  // Each status that occurs gets one summary line, and 1 + 1 + 1 accounts for the three rows.
  EXPECT_NE(all.find(u"  Loaded: 1\n  Not loaded: 1\n  File not found: 1\n"), std::u16string::npos);
  g_aLines.clear();
  log.m_bReportOff = true;
  log.PrintAssemblyReport();
  EXPECT_TRUE(g_aLines.empty());
}

TEST_F(ReadReport, AllLoadedGivesOneSummaryLine) {
  QmReadLogManager log;
  log.AddAssemblyEntry(QmString(u"a"), QmString(u"/a"), 1);
  log.AddAssemblyEntry(QmString(u"b"), QmString(u"/b"), 1);
  log.PrintAssemblyReport();
  int summaries = 0;
  // The table's header and rows hold no colon followed by a space, so this counts summary lines. A
  // status that no row has must not print a line with 0.
  for (const std::u16string& line : g_aLines) summaries += line.find(u": ") != std::u16string::npos ? 1 : 0;
  EXPECT_EQ(summaries, 1);
  EXPECT_NE(All().find(u"  Loaded: 2\n"), std::u16string::npos);
}

TEST_F(ReadReport, CountTablesFormatTheirLines) {
  QmReadLogManager::PrintCountTableHeader(2);
  QmReadLogManager::PrintCountTableLine(0, 1, 2, 3, 4, u"Face", 17);
  QmReadLogManager::PrintCountTableLine(9, 1, 2, 3, 4, u"Edge", 18);  // any other kind acts as 0
  // Kind 1 prints the name alone; kind 0 adds the number in parentheses, as in "Face (17)".
  QmReadLogManager::PrintCountTableLine(1, 5, 6, 7, 8, u"Shell");
  // The totals are printed as given, not added up: 6 is 1 + 5 from Face and Shell, where all three
  // lines would give 7.
  QmReadLogManager::PrintCountTableTotal(6, 8, 10, 12);
  // One print for the header, three for the lines and three for the total, whose figures are in
  // the middle one at index 5.
  ASSERT_EQ(g_aLines.size(), 7u);
  EXPECT_EQ(g_aLines[0], u"   OUT OF FILTER      SUCCESS          FAIL            WARNING    TYPE\n");
  EXPECT_EQ(g_aLines[1], u"         1               2               3               4        Face (17)\n");
  EXPECT_EQ(g_aLines[2], u"         1               2               3               4        Edge (18)\n");
  EXPECT_EQ(g_aLines[3], u"         5               6               7               8        Shell\n");
  EXPECT_EQ(g_aLines[5], u"         6               8              10              12        TOTAL\n");
}

TEST_F(ReadReport, ReadOptionSectionsOfAParameterBlock) {
  QmReadParameters p;
  PrintGeneralReadOptions(p);
  PrintGeneralAssemblyReadOptions(p, false, false);
  EXPECT_NE(All().find(u"Reading Mode                  : Brep\n"), std::u16string::npos);
  EXPECT_NE(All().find(u"Load product structure only   : No\n"), std::u16string::npos);
  g_aLines.clear();
  // By default the listed kinds are the ones left out, so listing surfaces turns them to "No" and
  // leaves the other kinds at "Yes".
  p.m_aEntityKinds.Append(QmReadParameters::kSurfacesType);
  p.m_iPmiMode = 1;
  PrintStandardReadOptions(p);
  EXPECT_NE(All().find(u"Surfaces                      : No\n"), std::u16string::npos);
  EXPECT_NE(All().find(u"Solids                        : Yes\n"), std::u16string::npos);
  EXPECT_NE(All().find(u"Wireframes                    : Yes\n"), std::u16string::npos);
  EXPECT_NE(All().find(u"3D PMI                        : No\n"), std::u16string::npos);
  g_aLines.clear();
  p.m_bFilterExcludes = false;  // the listed kinds are the ones read
  p.m_iPmiMode = 2;
  PrintStandardReadOptions(p);
  EXPECT_NE(All().find(u"Surfaces                      : Yes\n"), std::u16string::npos);
  EXPECT_NE(All().find(u"3D PMI                        : Yes\n"), std::u16string::npos);
}

TEST(ReadParametersCopy, TheGuardTheSelfCopyAndTheMergedStrings) {
  QmReadParameters source;
  source.m_iReadState = -2;
  source.m_iPmiMode = 0;
  source.m_aEntityKinds.Append(7);
  source.m_iReadingMode = 3;
  source.m_bLoadGeometry = false;
  // The guard is read from the source. At 5000 the target keeps its PMI mode and entity kinds
  // while the other options are still copied; at 7000 those two are copied as well.
  source.m_iStandardOptionsGuard = 5000;
  // The lists are merged, not replaced: {a, b} with {b, c} gives a, b, c, the shared b once.
  source.m_aStringList = {QmString(u"b"), QmString(u"c")};
  QmReadParameters target;
  target.m_aStringList = {QmString(u"a"), QmString(u"b")};
  target.CopyFrom(source);
  EXPECT_EQ(target.m_iReadState, -2);
  EXPECT_EQ(target.m_iPmiMode, 2) << "the guard keeps the standard options";
  EXPECT_EQ(target.m_aEntityKinds.GetCount(), 0u);
  EXPECT_EQ(target.m_iReadingMode, 3);
  EXPECT_FALSE(target.m_bLoadGeometry);
  ASSERT_EQ(target.m_aStringList.size(), 3u);
  EXPECT_EQ(std::u16string(target.m_aStringList[2].GetText()), u"c");
  source.m_iStandardOptionsGuard = 7000;
  target.CopyFrom(source);
  EXPECT_EQ(target.m_iPmiMode, 0);
  EXPECT_EQ(target.m_aEntityKinds.GetCount(), 1u);
  // A copy onto itself must neither empty the string list nor double it.
  target.CopyFrom(target);
  EXPECT_EQ(target.m_aStringList.size(), 3u);
  EXPECT_EQ(target.m_iReadingMode, 3);
  // The factory gives each format its own class.
  for (const uint32_t id : {2u, 56u}) {
    QmReadParameters* made = CreateReadParameters(id);
    ASSERT_NE(made, nullptr);
    // Formats 2 and 56 both answer index 0, while the PRC parameters below answer 24, so the index
    // cannot be taken for the format id.
    EXPECT_EQ(made->GetFormatIndex(), 0);
    // The caller owns what the factory returns and has to delete it.
    delete made;
  }
  QmReadParameters* prc = CreateReadParametersCopy(24, source);
  ASSERT_NE(prc, nullptr);
  EXPECT_EQ(prc->GetFormatIndex(), 24);
  EXPECT_EQ(prc->m_iReadingMode, 3);
  delete prc;
}

}  // namespace
