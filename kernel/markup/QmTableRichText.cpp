#include "markup/QmTableRichText.h"

#include <algorithm>

QmTableRichText::QmTableRichText(const QmFontKey& fontKey, bool fontKeyGiven, uint32_t colour, float textAngle,
                                 float sizeFactor)
    : QmBaseRichText(fontKey, fontKeyGiven, sizeFactor, colour, textAngle, 0, 0.0f, 0, 0, 0) {}

QmTableRichText::~QmTableRichText() = default;

QmTableRowRichText* QmTableRichText::AddRow() {
  m_aRows.emplace_back(new QmTableRowRichText);
  return m_aRows.back().Get();
}

void QmTableRichText::FinishRows() {
  m_fLargestRow = -99999.0f;
  for (const QmCstPtr<QmTableRowRichText>& row : m_aRows) m_fLargestRow = std::max(m_fLargestRow, row->GetWidth());
  m_fWidth = m_aRows.empty() ? 0.0f : m_fLargestRow;
}

float QmTableRichText::LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) {
  (void)parameters;
  (void)state;
  return m_fWidth;
}
