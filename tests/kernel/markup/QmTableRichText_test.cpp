// The rows and cells of a table block once it is filled: each row knows
// its table and place, empty cells take the default row height, and merged
// cells are linked to the cells of their column with the kinds that point
// out of the table settled.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "markup/QmTableRichText.h"

namespace {

// A table of one column whose rows carry the merge kinds given, finished.
QmCstPtr<QmTableRichText> Column(const std::vector<uint32_t>& kinds) {
  QmCstPtr<QmTableRichText> table(new QmTableRichText);
  for (uint32_t kind : kinds) {
    QmTableRowRichText* row = table->AddRow();
    row->SetCellCount(1);
    row->SetCellMergeKind(0, kind);
  }
  table->FinishRows();
  return table;
}

TEST(QmTableRichText, MergedCellsAreLinkedAndKindsOutOfTheTableSettled) {
  struct Case {
    std::vector<uint32_t> kinds, settled;
    // Per row: the row whose cell is linked above / below (-1 none).
    std::vector<int> above, below;
  };
  const Case cases[] = {
      // The top row has nothing above, the bottom row nothing below.
      {{1, 0}, {0, 0}, {-1, -1}, {-1, -1}},
      {{0, 2}, {0, 0}, {-1, -1}, {-1, -1}},
      {{5, 1}, {2, 1}, {-1, 0}, {1, -1}},
      {{2, 5}, {2, 1}, {-1, 0}, {1, -1}},
      // A three-row merge: first, middle, last.
      {{2, 5, 1}, {2, 5, 1}, {-1, 0, 1}, {1, 2, -1}},
      // A middle cell whose cell below is not merged ends the merge there.
      {{2, 5, 0}, {2, 1, 0}, {-1, 0, -1}, {1, -1, -1}},
      // A table of one row takes only the top-row rule.
      {{5}, {2}, {-1}, {-1}},
      {{2}, {2}, {-1}, {-1}},
      // Horizontal merges are left as they are.
      {{3, 4}, {3, 4}, {-1, -1}, {-1, -1}},
  };
  for (const Case& c : cases) {
    std::string name;
    for (uint32_t k : c.kinds) name += std::to_string(k) + " ";
    SCOPED_TRACE(name);
    const QmCstPtr<QmTableRichText> table = Column(c.kinds);
    const auto cellOf = [&](int row) { return row < 0 ? nullptr : table->GetCell(static_cast<uint32_t>(row), 0); };
    for (uint32_t r = 0; r < c.kinds.size(); ++r) {
      const QmTableRowRichText* row = table->GetRow(r);
      EXPECT_EQ(row->m_pTable, table.Get());
      EXPECT_EQ(row->m_uiIndex, r);
      const QmTableCellRichText* cell = table->GetCell(r, 0);
      EXPECT_EQ(cell->m_pRow, row);
      EXPECT_EQ(cell->m_uiMergeKind, c.settled[r]) << "row " << r;
      EXPECT_EQ(cell->m_pCellAbove, cellOf(c.above[r])) << "row " << r;
      EXPECT_EQ(cell->m_pCellBelow, cellOf(c.below[r])) << "row " << r;
    }
  }
}

TEST(QmTableRichText, EmptyCellsTakeTheDefaultRowHeight) {
  EXPECT_FLOAT_EQ(QmTableRichText::GetDefaultRowHeight(10.0f), 20.4918f);
  EXPECT_LT(QmTableRichText::GetDefaultRowHeight(10.0f), 20.5f);
  EXPECT_EQ(QmTableRichText::GetDefaultRowHeight(0.0f), 0.0f);
  QmCstPtr<QmTableRichText> table(new QmTableRichText);
  table->SetTextSize(10.0f);
  QmTableRowRichText* row = table->AddRow();
  row->SetCellCount(2);
  row->SetCellWidth(0, 3.0f);
  row->SetCellWidth(1, 4.0f);
  table->AddRow();  // no cells: width 0
  table->FinishRows();
  EXPECT_FLOAT_EQ(row->GetCell(0)->m_fHeight, QmTableRichText::GetDefaultRowHeight(10.0f));
  EXPECT_FLOAT_EQ(row->GetCell(1)->m_fHeight, QmTableRichText::GetDefaultRowHeight(10.0f));
  EXPECT_FLOAT_EQ(table->GetOwnWidth(), 7.0f);
  EXPECT_EQ(table->GetCell(1, 0), nullptr);
  EXPECT_EQ(table->GetCell(2, 0), nullptr);
  EXPECT_FALSE(row->IsHidden());
  row->SetHidden(true);
  EXPECT_TRUE(row->IsHidden());
}

}  // namespace
