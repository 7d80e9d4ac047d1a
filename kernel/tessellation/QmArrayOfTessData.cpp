#include "tessellation/QmArrayOfTessData.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedArrays.h"
#include "core/QmCountedPtrLists.h"
#include "tessellation/QmPoolOfPoints.h"
#include "tessellation/QmTessData.h"

QmArrayOfTessData::~QmArrayOfTessData() {
  ReleaseCountedPtr(m_pPoolOfPoints);
  ClearCountedPtrArray(m_aTessData);
}

QmTessData* QmArrayOfTessData::GetAt(uint32_t index) const {
  if (index >= m_aTessData.m_uiCount) ThrowStrongAssertFailed();
  return m_aTessData.m_pData[index].Get();
}

uint32_t QmArrayOfTessData::Add(QmTessData* tessData) { return AddToCountedPtrArray(m_aTessData, tessData); }

void QmArrayOfTessData::SetPoolOfPoints(QmPoolOfPoints* pool) { m_pPoolOfPoints = pool; }
