#include "markup/QmDimExtentionLine.h"

QM_CHECK_IDENTITY(QmDimExtentionLine, QmMemoryManageableObject);

QmDimExtentionLine::QmDimExtentionLine(const QmDimExtentionLine& other) : QmMemoryManageableObject(other) {
  if (other.m_pSymbol) m_pSymbol.Adopt(new QmDimLineSymbol(*other.m_pSymbol.Get()));
}

QmDimExtentionLine::~QmDimExtentionLine() = default;
