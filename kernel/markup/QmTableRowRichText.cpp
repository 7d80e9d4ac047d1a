/*
 * Keeps the cells of one row of a table block and passes work on to them by index. The table
 * creates the row and sets its index and table pointer, which LinkMergedCells needs to reach the
 * rows above and below. Measure lets each cell find its own height and then levels them all to the
 * highest.
 */
#include "markup/QmTableRowRichText.h"

#include <algorithm>

#include "markup/QmBaseRichText.h"
#include "markup/QmTableRichText.h"

QmTableRowRichText::~QmTableRowRichText() = default;

// Cells below the new count keep their content and settings, so a row can grow while it is being
// filled.
void QmTableRowRichText::SetCellCount(uint32_t count) {
  while (m_aCells.size() > count) m_aCells.pop_back();
  while (m_aCells.size() < count) {
    m_aCells.emplace_back(new QmTableCellRichText);
    m_aCells.back()->m_pRow = this;
  }
}

void QmTableRowRichText::SetCellWidth(uint32_t index, float width) {
  if (index < m_aCells.size()) m_aCells[index]->m_fWidth = width;
}

void QmTableRowRichText::SetCellMergeKind(uint32_t index, uint32_t kind) {
  if (index < m_aCells.size()) m_aCells[index]->m_uiMergeKind = kind;
}

uint32_t QmTableRowRichText::GetCellMergeKind(uint32_t index) const {
  return index < m_aCells.size() ? m_aCells[index]->m_uiMergeKind : 0;
}

void QmTableRowRichText::SetCellValue(uint32_t index, uint32_t value) {
  if (index < m_aCells.size()) m_aCells[index]->m_uiValue = value;
}

void QmTableRowRichText::AddTextToCell(uint32_t index, QmBaseRichText* chain, bool newLine) {
  if (index < m_aCells.size()) m_aCells[index]->AddText(chain, newLine);
}

const QmTableCellRichText* QmTableRowRichText::GetCell(uint32_t index) const {
  return index < m_aCells.size() ? m_aCells[index].Get() : nullptr;
}

float QmTableRowRichText::GetWidth() const {
  float width = 0.0f;
  for (const QmCstPtr<QmTableCellRichText>& cell : m_aCells) width += cell->m_fWidth;
  return width;
}

void QmTableRowRichText::SetEmptyCellHeights(float height) {
  for (const QmCstPtr<QmTableCellRichText>& cell : m_aCells)
    if (cell->IsEmpty()) cell->m_fHeight = height;
}

void QmTableRowRichText::SetHeightFromTextHeight(float height) {
  m_fHeight = height;
  for (const QmCstPtr<QmTableCellRichText>& cell : m_aCells) cell->m_fHeight = height;
}

void QmTableRowRichText::Measure(const QmMarkupTessParam& parameters, QmRichTextLayoutState& shared) {
  float highest = -99999.0f;
  for (const QmCstPtr<QmTableCellRichText>& cell : m_aCells) {
    cell->Measure(parameters, shared);
    highest = std::max(highest, cell->m_fHeight);
  }
  // Heights of 5, 12 and 8 make the row and its three cells 12 high; the content heights stay as
  // measured.
  SetHeightFromTextHeight(m_aCells.empty() ? 0.0f : highest);
}

// Columns are matched by cell index, and a neighbouring row that is shorter or does not exist
// gives null links. FinishRows calls this from the top row down, so the kinds in the row below are
// not yet settled when they are read here.
void QmTableRowRichText::LinkMergedCells() {
  const uint32_t rows = m_pTable != nullptr ? m_pTable->GetRowCount() : 1;
  const QmTableRowRichText* above = m_pTable != nullptr && m_uiIndex > 0 ? m_pTable->GetRow(m_uiIndex - 1) : nullptr;
  const QmTableRowRichText* below = m_pTable != nullptr ? m_pTable->GetRow(m_uiIndex + 1) : nullptr;
  for (uint32_t c = 0; c < m_aCells.size(); ++c) {
    QmTableCellRichText& cell = *m_aCells[c];
    auto* a = above != nullptr ? const_cast<QmTableCellRichText*>(above->GetCell(c)) : nullptr;
    auto* b = below != nullptr ? const_cast<QmTableCellRichText*>(below->GetCell(c)) : nullptr;
    if (cell.m_uiMergeKind == 1) {
      cell.m_pCellAbove = a;
    } else if (cell.m_uiMergeKind == 2) {
      cell.m_pCellBelow = b;
    } else if (cell.m_uiMergeKind == 5) {
      cell.m_pCellAbove = a;
      cell.m_pCellBelow = b;
      // A kind 5 cell above an unmerged one loses its lower link and becomes 1; on the top row the
      // test further down then takes it on to 0.
      if (b != nullptr && b->m_uiMergeKind == 0) {
        cell.m_pCellBelow = nullptr;
        cell.m_uiMergeKind = 1;
      }
    }
    if (m_uiIndex == 0) {
      if (cell.m_uiMergeKind == 1) cell.m_uiMergeKind = 0;
      if (cell.m_uiMergeKind == 5) cell.m_uiMergeKind = 2;
    } else if (m_uiIndex + 1 == rows) {
      if (cell.m_uiMergeKind == 2) cell.m_uiMergeKind = 0;
      if (cell.m_uiMergeKind == 5) cell.m_uiMergeKind = 1;
    }
  }
}
