#include "markup/QmDrwProjectedZone.h"

#include "base/CheckedAllocation.h"

QM_CHECK_IDENTITY(QmDrwProjectedZone, QmMemoryManageableObject);

QmDrwProjectedZone::~QmDrwProjectedZone() {
  SafeFree(m_pData);
  m_pData = nullptr;
}
