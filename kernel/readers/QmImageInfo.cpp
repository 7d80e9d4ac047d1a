#include "readers/QmImageInfo.h"

#include "base/CheckedAllocation.h"

QmImageInfo::~QmImageInfo() {
  SafeFree(m_pData);
  m_pData = nullptr;
}
