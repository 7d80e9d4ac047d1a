/*
 * Builds a table block row by row and lays it out as one piece of a text's flow. Rows come from
 * AddRow and are filled by the caller; FinishRows follows, since it gives empty cells a height and
 * links merged cells. LayoutOwn then measures the rows, takes missing column widths from the
 * contents and reports the size.
 */
#include "markup/QmTableRichText.h"

#include <algorithm>
#include <cmath>

#include "markup/QmRichTextLayoutState.h"

QmTableRichText::QmTableRichText(const QmFontKey& fontKey, bool fontKeyGiven, uint32_t colour, float textAngle,
                                 float sizeFactor)
    : QmBaseRichText(fontKey, fontKeyGiven, sizeFactor, colour, textAngle, 0, 0.0f, 0, 0, 0) {}

QmTableRichText::~QmTableRichText() = default;

QmTableRowRichText* QmTableRichText::AddRow() {
  auto* row = new QmTableRowRichText;
  row->m_pTable = this;
  // The index is taken before the row is added, so it equals the row's place, by which
  // LinkMergedCells finds the neighbouring rows.
  row->m_uiIndex = static_cast<uint32_t>(m_aRows.size());
  m_aRows.emplace_back(row);
  return row;
}

void QmTableRichText::FinishRows() {
  m_fLargestRow = -99999.0f;
  const float emptyHeight = GetDefaultRowHeight(m_fTextSize);
  for (const QmCstPtr<QmTableRowRichText>& row : m_aRows) {
    row->SetEmptyCellHeights(emptyHeight);
    m_fLargestRow = std::max(m_fLargestRow, row->GetWidth());
    row->LinkMergedCells();
  }
  m_fWidth = m_aRows.empty() ? 0.0f : m_fLargestRow;
}

float QmTableRichText::GetDefaultRowHeight(float textHeight) {
  // A text height of 10 gives a margin of 5.2459 and a row height of 20.4918.
  const float margin = textHeight * 0.52459f;
  return (margin + textHeight) + margin;
}

void QmTableRichText::ComputeColumnWidths() {
  if (m_aRows.empty()) return;
  // The top row decides which columns exist and which of them lack a width; a shorter row has no
  // cell to offer and is passed over.
  const QmTableRowRichText& first = *m_aRows.front();
  for (uint32_t c = 0; c < first.GetCellCount(); ++c) {
    if (std::fabs(first.GetCell(c)->m_fWidth) >= 1e-12) continue;
    float widest = 0.0f;
    for (const QmCstPtr<QmTableRowRichText>& row : m_aRows)
      if (const QmTableCellRichText* cell = row->GetCell(c)) widest = std::max(widest, cell->m_fContentWidth);
    for (const QmCstPtr<QmTableRowRichText>& row : m_aRows) row->SetCellWidth(c, widest);
  }
}

float QmTableRichText::GetRowsHeight() const {
  float height = 0.0f;
  for (const QmCstPtr<QmTableRowRichText>& row : m_aRows) height += row->m_fHeight;
  return height;
}

float QmTableRichText::LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) {
  const QmFontKey& key = m_oFontKey;
  if (!key.IsValid()) {
    const float height = GetDefaultRowHeight(m_fTextSize);
    for (const QmCstPtr<QmTableRowRichText>& row : m_aRows) row->SetHeightFromTextHeight(height);
  } else {
    QmRichTextLayoutState shared;
    for (const QmCstPtr<QmTableRowRichText>& row : m_aRows) row->Measure(parameters, shared);
    const float h = ComputeFontHeight(m_fSize, parameters, key);
    state.m_fDescent = std::max(state.m_fDescent, static_cast<float>(std::fabs(key.GetFontDescent(true) * h)));
  }
  // Must come after the rows are measured, since it reads the content widths that Measure sets.
  ComputeColumnWidths();
  // Columns that took their width from their content widen the rows; the
  // table is as wide as its widest row.
  for (const QmCstPtr<QmTableRowRichText>& row : m_aRows) m_fWidth = std::max(m_fWidth, row->GetWidth());
  const float height = GetRowsHeight();
  state.Raise(height, 0.0f, height);
  return m_fWidth;
}
