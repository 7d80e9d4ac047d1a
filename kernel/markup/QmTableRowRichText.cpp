#include "markup/QmTableRowRichText.h"

#include "markup/QmBaseRichText.h"

QmTableRowRichText::~QmTableRowRichText() = default;

void QmTableRowRichText::SetCellCount(uint32_t count) {
  while (m_aCells.size() > count) m_aCells.pop_back();
  while (m_aCells.size() < count) m_aCells.emplace_back(new QmTableCellRichText);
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

void QmTableRowRichText::SetCellText(uint32_t index, QmBaseRichText* text, bool lineBreak) {
  if (index >= m_aCells.size()) return;
  m_aCells[index]->m_pText = text;
  m_aCells[index]->m_ucLineBreak = lineBreak ? 1 : 0;
}

const QmTableCellRichText* QmTableRowRichText::GetCell(uint32_t index) const {
  return index < m_aCells.size() ? m_aCells[index].Get() : nullptr;
}

float QmTableRowRichText::GetWidth() const {
  float width = 0.0f;
  for (const QmCstPtr<QmTableCellRichText>& cell : m_aCells) width += cell->m_fWidth;
  return width;
}
