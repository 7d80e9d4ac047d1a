#include "markup/QmDrwTolerancePerUnit.h"

#include "base/CheckedAllocation.h"

QM_CHECK_IDENTITY(QmDrwTolerancePerUnit, QmMemoryManageableObject);

QmDrwTolerancePerUnit::~QmDrwTolerancePerUnit() {
  SafeFree(m_pData);
  m_pData = nullptr;
}
