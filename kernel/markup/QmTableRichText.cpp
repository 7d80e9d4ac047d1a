#include "markup/QmTableRichText.h"

#include <algorithm>

QmTableRichText::QmTableRichText(const QmFontKey& fontKey, bool fontKeyGiven, uint32_t colour, float textAngle,
                                 float sizeFactor)
    : QmBaseRichText(fontKey, fontKeyGiven, sizeFactor, colour, textAngle, 0, 0.0f, 0, 0, 0) {}

QmTableRichText::~QmTableRichText() = default;

QmTableRowRichText* QmTableRichText::AddRow() {
  auto* row = new QmTableRowRichText;
  row->m_pTable = this;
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
  const float margin = textHeight * 0.52459f;
  return (margin + textHeight) + margin;
}

float QmTableRichText::LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) {
  (void)parameters;
  (void)state;
  return m_fWidth;
}
