// Tables in rich text: row heights from their cells or, without a font,
// from the text size; column widths from their content; cell borders by
// merge kind; content placed in its cell by its alignments.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "../ItemTextTest.h"
#include "../MarkupDrawingProbe.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmRichText.h"
#include "markup/QmRichTextBuilder.h"
#include "markup/QmRichTextLayoutState.h"
#include "markup/QmSeparatorRichText.h"
#include "markup/QmTableRichText.h"
#include "markup/tess/QmRichTextDrawing.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

using markup_probe::Line;
using markup_probe::Read;

using Segment = std::array<double, 4>;

// The drawn polylines of two points as segments, rounded to 1e-4 so that
// float coordinates compare with the hand-worked values.
std::vector<Segment> Segments(const std::vector<Line>& lines) {
  std::vector<Segment> out;
  const auto r = [](double v) { return std::round(v * 1e4) / 1e4; };
  for (const Line& l : lines)
    if (l.size() == 2) out.push_back({r(l[0][0]), r(l[0][1]), r(l[1][0]), r(l[1][1])});
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<Segment> Sorted(std::vector<Segment> s) {
  for (Segment& g : s)
    for (double& v : g) v = std::round(v * 1e4) / 1e4;
  std::sort(s.begin(), s.end());
  return s;
}

// A lines block holding a bar two high: drawn as the segment (x, y)-(x, y +
// 2) at the cursor, it shows where the cell put its content.
QmLinesRichText* Bar() {
  auto* lines = new QmLinesRichText;
  lines->AddLine(new QmSeparatorRichText(kQmNoColour, 2.0f, 0));
  return lines;
}

// Three rows of two columns (20 and 30 wide) without a valid font:
//   row 0: a plain cell | a cell merged with the one below (centred, middle)
//   row 1: a plain cell (right, bottom) | a cell merged with the one above
//   row 2: a cell merged with its right neighbour (left, top) | one merged
//          with its left neighbour
QmCstPtr<QmTableRichText> ThreeRows() {
  QmCstPtr<QmTableRichText> table(new QmTableRichText);
  table->SetTextSize(10.0f);
  const uint32_t kinds[3][2] = {{0, 2}, {0, 1}, {4, 3}};
  for (const auto& rowKinds : kinds) {
    QmTableRowRichText* row = table->AddRow();
    row->SetCellCount(2);
    row->SetCellWidth(0, 20.0f);
    row->SetCellWidth(1, 30.0f);
    for (uint32_t c = 0; c < 2; ++c) row->SetCellMergeKind(c, rowKinds[c]);
  }
  const auto content = [&](uint32_t r, uint32_t c, uint32_t horizontal, uint32_t vertical) {
    auto* cell = const_cast<QmTableCellRichText*>(table->GetCell(r, c));
    cell->m_pContent = Bar();
    cell->m_fContentWidth = 4.0f;
    cell->m_fContentHeight = 2.0f;
    cell->m_fInset = 1.0f;
    cell->m_uiValue = horizontal;
    cell->m_uiVerticalAlignment = vertical;
  };
  content(0, 1, 1, 1);
  content(1, 0, 2, 2);
  content(2, 0, 0, 0);
  table->FinishRows();
  return table;
}

}  // namespace

TEST(TableRichText, WithoutAFontRowsTakeTheDefaultHeightAndBordersFollowTheMergeKinds) {
  QmCstPtr<QmTableRichText> table = ThreeRows();
  const QmMarkupTessParam parameters;
  QmRichTextLayoutState layout;
  EXPECT_FLOAT_EQ(table->Layout(parameters, layout), 50.0f);
  // 10 + 2 x 0.52459 x 10, in floats.
  const float h = (10.0f * 0.52459f + 10.0f) + 10.0f * 0.52459f;
  EXPECT_NEAR(h, 20.4918f, 1e-5f);
  for (uint32_t r = 0; r < 3; ++r) {
    EXPECT_EQ(table->GetRow(r)->m_fHeight, h);
    for (uint32_t c = 0; c < 2; ++c) EXPECT_EQ(table->GetCell(r, c)->m_fHeight, h);
  }
  EXPECT_FLOAT_EQ(layout.m_fHeight, 3 * h);
  EXPECT_FLOAT_EQ(layout.m_fAscent, 3 * h);

  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  DrawRichTextChainFromOrigin(table.Get(), tess, parameters, state);
  const auto drawing = Read(tess);
  ASSERT_TRUE(drawing.walked);
  // Rows from the bottom: row 2 at 0, row 1 at h, row 0 at 2h.
  const double H = h;
  EXPECT_EQ(Segments(drawing.polylines),
            Sorted({// row 2: merged right (no right border), merged left (no left border)
                    {0, 0, 20, 0}, {0, H, 0, 0}, {20, 0, 50, 0}, {50, 0, 50, H},
                    // row 1: the right cell, merged above, still has its lower border
                    {0, H, 20, H}, {0, 2 * H, 0, H}, {20, H, 50, H}, {50, H, 50, 2 * H}, {20, 2 * H, 20, H},
                    // row 0: the right cell, merged below, has no lower border; the top line
                    {0, 2 * H, 20, 2 * H}, {0, 3 * H, 0, 2 * H}, {50, 2 * H, 50, 3 * H}, {20, 3 * H, 20, 2 * H},
                    {0, 3 * H, 50, 3 * H},
                    // the contents (bars 2 high at their place):
                    // row 2 left: left by the inset, at the top: (0 + 1, h - 1 - 2)
                    {1, H - 3, 1, H - 1},
                    // row 1 left: right by the inset, at the bottom: (20 - 4 - 1, h)
                    {15, H, 15, H + 2},
                    // row 0 right spans row 1 too: box 2h high from h; centred
                    // (20 + (30 - 4) / 2) and in the middle (h + (2h - 1 - 2) / 2)
                    {33, 2 * H - 1.5, 33, 2 * H + 0.5}}));
}

TEST(TableRichText, AHiddenRowLeavesNoGapAndTheRowBelowClosesItsTop) {
  QmCstPtr<QmTableRichText> table = ThreeRows();
  const QmMarkupTessParam parameters;
  QmRichTextLayoutState layout;
  table->Layout(parameters, layout);
  table->GetRow(1)->SetHidden(true);
  const double H = table->GetRow(0)->m_fHeight;
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  DrawRichTextChainFromOrigin(table.Get(), tess, parameters, state);
  const std::vector<Segment> drawn = Segments(Read(tess).polylines);
  const auto has = [&](Segment s) {
    return std::binary_search(drawn.begin(), drawn.end(), Sorted({s})[0]);
  };
  // Row 2 draws the upper borders its kinds allow, row 0 sits on it.
  EXPECT_TRUE(has({20, H, 0, H}));
  EXPECT_TRUE(has({50, H, 20, H}));
  EXPECT_TRUE(has({0, 2 * H, 50, 2 * H}));  // the top line
  EXPECT_FALSE(has({0, 3 * H, 50, 3 * H}));
  // Nothing is drawn above the two rows shown but row 0's bar, which
  // spans the hidden row's height as well.
  for (const Segment& s : drawn) EXPECT_LE(std::max(s[1], s[3]), 2 * H + 1e-3);
}

class TableRichTextFonts : public ItemTextTest {};

// With a font every row is as high as its highest cell (content and the
// inset, the largest descent measured so far); a column without width
// takes its widest content.
TEST_F(TableRichTextFonts, RowsAndColumnsTakeTheirSizeFromTheirCells) {
  const QmMarkupTessParam parameters = TextParameters(4.0f);
  const auto text = [&](const char16_t* s) {
    QmCstPtr<QmLinesRichText> lines = MakeRichTextFromString(QmStringWithFont(QmString(s)), parameters, 1.0f, 0.0f);
    return QmCstPtr<QmBaseRichText>(lines->GetLine(0));
  };
  QmCstPtr<QmLinesRichText> probe = MakeRichTextFromString(QmStringWithFont(QmString(u"A")), parameters, 1.0f, 0.0f);
  ASSERT_TRUE(probe);
  QmCstPtr<QmTableRichText> table(new QmTableRichText(probe->GetLine(0)->m_oFontKey, false, kQmNoColour, 0.0f, 1.0f));
  ASSERT_TRUE(table->m_oFontKey.IsValid());
  table->SetTextSize(10.0f);
  for (int r = 0; r < 2; ++r) {
    QmTableRowRichText* row = table->AddRow();
    row->SetCellCount(2);
    row->SetCellWidth(1, 25.0f);
  }
  QmCstPtr<QmBaseRichText> a = text(u"A"), bb = text(u"BB"), cccc = text(u"CCCC"), tail = text(u"dd");
  table->GetRow(0)->AddTextToCell(0, a.Get(), false);
  table->GetRow(0)->AddTextToCell(1, bb.Get(), true);
  table->GetRow(1)->AddTextToCell(0, cccc.Get(), false);
  table->GetRow(1)->AddTextToCell(0, tail.Get(), false);  // on the same line
  table->FinishRows();
  const float emptyHeight = QmTableRichText::GetDefaultRowHeight(10.0f);
  EXPECT_EQ(table->GetCell(1, 1)->m_fHeight, emptyHeight);

  QmRichTextLayoutState layout;
  const float width = table->Layout(parameters, layout);
  const QmTableCellRichText& c00 = *table->GetCell(0, 0);
  const QmTableCellRichText& c01 = *table->GetCell(0, 1);
  const QmTableCellRichText& c10 = *table->GetCell(1, 0);
  const QmTableCellRichText& c11 = *table->GetCell(1, 1);
  ASSERT_EQ(c10.m_pContent->GetLineCount(), 1u);
  // Column 0: the widest content, "CCCCdd", in both rows; column 1 keeps
  // its width; the table is as wide as its rows.
  EXPECT_GT(c10.m_fContentWidth, c00.m_fContentWidth);
  EXPECT_EQ(c00.m_fWidth, c10.m_fContentWidth);
  EXPECT_EQ(c10.m_fWidth, c10.m_fContentWidth);
  EXPECT_EQ(c01.m_fWidth, 25.0f);
  EXPECT_FLOAT_EQ(width, c10.m_fContentWidth + 25.0f);
  // Insets: the largest descent of the contents measured so far.
  EXPECT_GT(c00.m_fInset, 0.0f);
  EXPECT_EQ(c00.m_fInset, c00.m_pContent->GetDescent());
  EXPECT_EQ(c01.m_fInset, std::max(c00.m_fInset, c01.m_pContent->GetDescent()));
  EXPECT_EQ(c10.m_fInset, std::max(c01.m_fInset, c10.m_pContent->GetDescent()));
  // Row heights: the highest cell, every cell of the row at that height;
  // the empty cell keeps the default height it was given.
  const float row0 = std::max(c00.m_fContentHeight + c00.m_fInset, c01.m_fContentHeight + c01.m_fInset);
  EXPECT_EQ(table->GetRow(0)->m_fHeight, row0);
  EXPECT_EQ(c00.m_fHeight, row0);
  EXPECT_EQ(c01.m_fHeight, row0);
  const float row1 = std::max(c10.m_fContentHeight + c10.m_fInset, emptyHeight);
  EXPECT_EQ(table->GetRow(1)->m_fHeight, row1);
  EXPECT_EQ(c11.m_fHeight, row1);
  EXPECT_FLOAT_EQ(layout.m_fHeight, row0 + row1);

  // Drawn: the texts of the three cells, the top line across the table.
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  DrawRichTextChainFromOrigin(table.Get(), tess, parameters, state);
  const auto drawing = Read(tess);
  EXPECT_EQ(drawing.texts, 4);
  const std::vector<Segment> drawn = Segments(drawing.polylines);
  EXPECT_TRUE(std::binary_search(drawn.begin(), drawn.end(), Sorted({{0, row0 + row1, width, row0 + row1}})[0]));

  // With trimming text flags the inset is half the content's reference
  // height, above and below.
  QmMarkupTessParam trimming = parameters;
  trimming.m_uiTextFlags |= kQmTextTrimming;
  QmRichTextLayoutState second;
  table->Layout(trimming, second);
  const float half = GetRichTextReferenceHeight(*c00.m_pContent, trimming) * 0.5f;
  EXPECT_GT(half, 0.0f);
  EXPECT_EQ(c00.m_fInset, half);
}

// A table read from a markup's RTF is laid out with its text and drawn
// whole: its cells' texts, their borders and the top line across.
TEST_F(TableRichTextFonts, ATableReadFromRtfIsDrawnWithItsTexts) {
  const QmMarkupTessParam parameters = TextParameters(4.0f);
  const char16_t* rtf =
      u"{{\\fonttbl{\\f0 DejaVu Sans;}}\\f0\\fs20"
      u"\\trowd\\cellx500\\cellx1000\\plain\\f0 a\\cell\\plain\\f0 b\\cell\\row}";
  QmCstPtr<QmLinesRichText> lines = SplitMarkupTextByFont(QmString(rtf), parameters, false);
  ASSERT_TRUE(lines);
  const QmTableRichText* table = nullptr;
  for (const QmBaseRichText* b = lines->GetLine(0); b != nullptr; b = b->GetNext())
    if (const auto* t = dynamic_cast<const QmTableRichText*>(b)) table = t;
  ASSERT_NE(table, nullptr);
  const QmTableRowRichText& row = *table->GetRow(0);
  EXPECT_GT(row.m_fHeight, 0.0f);
  ASSERT_TRUE(row.GetCell(0)->m_pContent && row.GetCell(1)->m_pContent);
  QmMarkupTessData tess;
  QmMarkupDrawingState state;
  DrawRichTextChainFromOrigin(lines.Get(), tess, parameters, state);
  const auto drawing = Read(tess);
  EXPECT_EQ(drawing.texts, 2);
  // Two cells: lower and left borders each, the last cell's right border,
  // and the top line.
  EXPECT_EQ(Segments(drawing.polylines).size(), 6u);
}
