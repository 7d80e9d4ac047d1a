/*
 * Copies an extension line deeply, since its symbol and funnel each have a single owner.
 */
#include "markup/QmDimExtentionLine.h"

QM_CHECK_IDENTITY(QmDimExtentionLine, QmMemoryManageableObject);

QmDimExtentionLine::QmDimExtentionLine(const QmDimExtentionLine& other)
    : QmMemoryManageableObject(other),
      m_oFirst(other.m_oFirst),
      m_oSecond(other.m_oSecond),
      m_dExtensionReal(other.m_dExtensionReal),
      m_usStyle(other.m_usStyle),
      m_fExtensionFloat(other.m_fExtensionFloat) {
  // Sharing the pointer would give the symbol two owners; a null source leaves the copy's pointer
  // null.
  if (other.m_pSymbol) m_pSymbol.Adopt(new QmDimLineSymbol(*other.m_pSymbol.Get()));
  if (other.m_pFunnel) m_pFunnel.Adopt(new QmDimFunnel(*other.m_pFunnel.Get()));
}

QmDimExtentionLine::~QmDimExtentionLine() = default;
