/*
 * Point blocks are raw memory freed here by hand, so they must suit SafeFree.
 */
#include "markup/QmDimLine.h"

#include "base/CheckedAllocation.h"

QM_CHECK_IDENTITY(QmDimLine, QmMemoryManageableObject);

QmDimLine::~QmDimLine() {
  for (int i = 1; i >= 0; --i) {
    SafeFree(m_aParts[i].m_pdPoints);
    m_aParts[i].m_pdPoints = nullptr;
    m_aParts[i].m_uiCount = 0;
  }
}
