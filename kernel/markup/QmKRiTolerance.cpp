#include "markup/QmKRiTolerance.h"

QM_CHECK_IDENTITY(QmKRiTolerance, QmKRiLink);

QmKRiTolerance::~QmKRiTolerance() = default;

int32_t QmKRiTolerance::AddRowText(QmBaseRichText* chain, uint8_t flag) {
  if (chain == nullptr) return -1;
  RichTextCell cell;
  cell.m_pMadeFrom = chain;
  m_aRichTextCells.push_back(std::move(cell));
  m_ucRichTextFlag = flag;
  return static_cast<int32_t>(m_aRichTextCells.size()) - 1;
}

bool QmKRiTolerance::SetCellText(int32_t index, QmBaseRichText* chain) {
  if (index < 0 || static_cast<std::size_t>(index) >= m_aRichTextCells.size()) return false;
  m_aRichTextCells[static_cast<std::size_t>(index)].m_aTexts.emplace_back(chain);
  return true;
}

void QmKRiTolerance::NextRow() { m_aRowEnds.push_back(static_cast<uint8_t>(m_aRichTextCells.size())); }
