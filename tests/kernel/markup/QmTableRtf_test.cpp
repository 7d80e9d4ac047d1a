/*
 * Builds table rows from cell texts and merge flags, compares the RTF they write with exact
 * strings, and parses written RTF again to see what survives. Row and Columns make the input, and
 * RowRtf writes one row as a bare fragment with no enclosing braces, so a test that parses such a
 * fragment adds them itself. The whole-table test goes through QmTableMaker instead, whose write
 * calls build on the text already in m_sTitle. Read-back checks use the row definitions, for the
 * cell boundaries, and the runs, for text and formatting.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markup/QmTableMaker.h"
#include "markup/QmTableRow.h"
#include "markup/QmTextRTF.h"
#include "support/QmStringText.h"

namespace {

using qm::test::Text;

struct CellSpec {
  const char16_t* text;
  uint16_t flags;
};

QmTableRow Row(const std::vector<CellSpec>& cells) {
  QmTableRow row;
  // The cells must exist before GetCell is dereferenced in the loop below.
  row.SetCellCount(static_cast<uint32_t>(cells.size()));
  for (uint32_t i = 0; i < cells.size(); ++i) {
    row.GetCell(i)->m_sText = QmString(cells[i].text);
    row.GetCell(i)->m_usFlags = cells[i].flags;
  }
  return row;
}

// Boundaries are running right edges, not widths: three columns of width 10 are given as 10, 20,
// 30.
QmTArray<float> Columns(const std::vector<float>& boundaries) {
  QmTArray<float> columns;
  for (float b : boundaries) columns.Append(b);
  return columns;
}

std::u16string RowRtf(const QmTableRow& row, const std::vector<float>& boundaries) {
  QmString text;
  // EXPECT rather than ASSERT, because a fatal gtest assertion cannot be used in a function that
  // returns a value.
  EXPECT_EQ(row.WriteRtf(Columns(boundaries), text), 0);
  return Text(text);
}

// Each \cellx is the boundary times 50, so 10, 20, 30 give 500, 1000, 1500. \tsclastrow stands
// before the last column's definition, and \cell only separates texts: the last text written is
// ended by \row alone.
TEST(QmTableRtf, RowsWriteTheirCellDefinitionsAndTexts) {
  const struct {
    std::vector<CellSpec> cells;
    std::vector<float> boundaries;
    std::u16string rtf;
  } rows[] = {
      {{{u"a", 0}, {u"b", 0}, {u"c", 0}},
       {10, 20, 30},
       u"\\trowd\\tscfirstrow\\cellx500\\cellx1000\\tsclastrow\\cellx1500\\plain a\\cell\\plain b\\cell\\plain c\\row"},
      // A horizontal merge: one definition with the last merged boundary,
      // the merged cell's text left out.
      {{{u"wide", QmTableCell::kMergeStart}, {u"gone", QmTableCell::kMergeRight}},
       {10, 20},
       u"\\trowd\\tscfirstrow\\tsclastrow\\cellx1000\\plain wide\\row"},
      // A vertical merge: the start marks its definition, a continuing
      // cell writes its definition but no text.
      {{{u"top", QmTableCell::kMergeDownStart}, {u"x", QmTableCell::kMergeDown}},
       {1, 2},
       u"\\trowd\\tscfirstrow\\clvmgf\\cellx50\\tsclastrow\\clvmrg\\cellx100\\plain top\\row"},
      // More cells than columns: definitions for the columns, every text.
      {{{u"a", 0}, {u"b", 0}, {u"c", 0}},
       {10, 20},
       u"\\trowd\\tscfirstrow\\cellx500\\tsclastrow\\cellx1000\\plain a\\cell\\plain b\\cell\\plain c\\row"},
      // No column: the row start alone.
      {{{u"a", 0}}, {}, u"\\trowd"},
  };
  for (const auto& row : rows) EXPECT_EQ(RowRtf(Row(row.cells), row.boundaries), row.rtf);
}

TEST(QmTableRtf, ATableWrittenReadsBackCellByCell) {
  QmTableMaker table;
  // The opening brace starts the RTF group that the write calls below continue, so it has to be
  // there first.
  table.m_sTitle = QmStringWithFont(QmString(u"{"));
  table.m_afColumnWidths = Columns({12.5f, 30.0f, 41.0f});
  table.SetRowCount(2);
  *table.GetRow(0) = Row({{u"Part", 0}, {u"Material", 0}, {u"Mass", 0}});
  *table.GetRow(1) = Row({{u"Bracket \\u233?", 0}, {u"Steel", 0}, {u"1.5", 0}});
  // Fonts are numbered from 1 in the order given, which the pairs read back below confirm; the
  // accented name checks that a non-ASCII character survives the trip.
  EXPECT_EQ(table.WriteFontTable({QmString(u"DejaVu Sans"), QmString(u"Caf\u00E9 Sans")}), 0);
  EXPECT_EQ(table.WriteColorTable({QmString(u"\\red255\\green0\\blue0")}), 0);
  EXPECT_EQ(table.WriteRows(), 0);
  EXPECT_TRUE(table.m_sTitle.IsRtf());

  QmTextRTF reader;
  ASSERT_EQ(reader.Parse(table.m_sTitle), QmTextRTF::kOk) << std::string(Text(table.m_sTitle).begin(),
                                                                         Text(table.m_sTitle).end());
  ASSERT_EQ(reader.GetFontTable().size(), 2u);
  EXPECT_EQ(reader.GetFontTable()[0], std::make_pair(1, std::u16string(u"DejaVu Sans")));
  EXPECT_EQ(reader.GetFontTable()[1], std::make_pair(2, std::u16string(u"Caf\u00E9 Sans")));
  ASSERT_EQ(reader.GetTableRows().size(), 2u);
  for (const QmRtfTableRow& row : reader.GetTableRows()) {
    ASSERT_EQ(row.m_aCells.size(), 3u);
    // Absolute first boundary, then widths: 12.5, 17.5, 11 in fiftieths.
    EXPECT_EQ(row.m_aCells[0].first, 625);
    EXPECT_EQ(row.m_aCells[1].first, 875);
    EXPECT_EQ(row.m_aCells[2].first, 550);
  }
  std::vector<std::u16string> texts;
  for (uint32_t i = 0; i < reader.GetRunCount(); ++i) {
    QmString text;
    QmRtfRunInfo info;
    reader.GetRun(i, text, info);
    // Runs without text are dropped, leaving the cell texts row by row, left to right.
    if (!text.IsEmpty()) texts.push_back(Text(text));
  }
  EXPECT_EQ(texts, (std::vector<std::u16string>{u"Part", u"Material", u"Mass", u"Bracket \u00E9", u"Steel", u"1.5"}));
}

// Each cell's text starts from plain formatting: what one cell sets ends
// with it.
TEST(QmTableRtf, CellFormattingEndsWithItsCell) {
  const QmTableRow row = Row({{u"\\b A", 0}, {u"B", 0}, {u"\\i\\ul C", 0}, {u"D", 0}});
  const std::u16string rtf = u"{" + RowRtf(row, {10, 20, 30, 40}) + u"}";
  QmTextRTF reader;
  ASSERT_EQ(reader.Parse(rtf.c_str()), QmTextRTF::kOk);
  struct Seen {
    std::u16string text;
    int bold, italic, underline;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> seen;
  for (uint32_t i = 0; i < reader.GetRunCount(); ++i) {
    QmString text;
    QmRtfRunInfo info;
    reader.GetRun(i, text, info);
    if (!text.IsEmpty()) seen.push_back({Text(text), info.m_ucBold, info.m_ucItalic, info.m_ucUnderline});
    // Checked outside the condition above, so runs without text must carry the row count too.
    EXPECT_EQ(info.m_iRowCount, 1);
  }
  // B follows the bold A and D the italic, underlined C, yet both read 0, 0, 0 because \plain
  // precedes each cell's text.
  EXPECT_EQ(seen, (std::vector<Seen>{{u"A", 1, 0, 0}, {u"B", 0, 0, 0}, {u"C", 0, 1, 1}, {u"D", 0, 0, 0}}));
  ASSERT_EQ(reader.GetTableRows().size(), 1u);
  EXPECT_EQ(reader.GetTableRows()[0].m_aCells.size(), 4u);
}

TEST(QmTableRtf, CopiesOwnTheirCells) {
  QmTableRow source = Row({{u"a", QmTableCell::kMergeStart}});
  // Row sets only text and flags, so this value shows that copying a row carries the other cell
  // data as well.
  source.GetCell(0)->m_ullValue = 77;
  QmTableRow copy(source);
  copy.GetCell(0)->m_sText = QmString(u"changed");
  EXPECT_EQ(Text(source.GetCell(0)->m_sText), u"a");
  EXPECT_EQ(copy.GetCell(0)->m_ullValue, 77u);
  // Clone hands back a separate cell that the caller owns, hence the delete at the end.
  QmTableCell* clone = source.GetCell(0)->Clone();
  EXPECT_EQ(clone->m_usFlags, QmTableCell::kMergeStart);
  EXPECT_EQ(Text(clone->m_sText), u"a");
  delete clone;
}

}  // namespace
