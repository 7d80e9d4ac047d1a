#include "product/QmStepSession.h"

#include "base/QmStrongAssertFailed.h"
#include "core/QmCountedArrays.h"
#include "qmkgeom/QmKGeomNotices.h"
#include "representation/QmCoordinateSystem.h"

QM_CHECK_IDENTITY(QmStepSession, QmStep);

QmStepSession::~QmStepSession() {
  QmKGeomKernelStopping();
  ClearCountedPtrArray(m_aSharedEntities);
}

int32_t QmStepSession::FindOrAddSharedEntity(const QmCoordinateSystem* entity, double tolerance) {
  if (entity == nullptr) return -1;
  const uint32_t n = m_aSharedEntities.m_uiCount;
  for (uint32_t i = 0; i < n; ++i)
    if (m_aSharedEntities.m_pData[i].Get() == entity) return static_cast<int32_t>(i);
  for (uint32_t i = 0; i < n; ++i) {
    const QmCoordinateSystem* entry = m_aSharedEntities.m_pData[i].Get();
    if (entry == nullptr) ThrowStrongAssertFailed();
    if (QmCoordinateSystem::IsEqual(entry, entity, tolerance)) return static_cast<int32_t>(i);
  }
  if (n == 0x7FFFFFFFu) ThrowStrongAssertFailed();
  if (n == m_aSharedEntities.m_uiCapacity) {
    // A larger block; the counted pointers move over with their references.
    const uint32_t capacity = QmArrayGrowth(n);
    QmCstPtr<QmCoordinateSystem>* block = NewCountedPtrBlock<QmCoordinateSystem>(capacity);
    for (uint32_t i = 0; i < n; ++i) block[i].Swap(m_aSharedEntities.m_pData[i]);
    ClearCountedPtrArray(m_aSharedEntities);
    m_aSharedEntities.m_pData = block;
    m_aSharedEntities.m_uiCount = n;
    m_aSharedEntities.m_uiCapacity = capacity;
  }
  m_aSharedEntities.m_pData[n] = const_cast<QmCoordinateSystem*>(entity);
  m_aSharedEntities.m_uiCount = n + 1;
  return static_cast<int32_t>(n);
}

QmCoordinateSystem* QmStepSession::GetSharedEntity(int32_t index) const {
  if (index < 0 || static_cast<uint32_t>(index) >= m_aSharedEntities.m_uiCount) ThrowStrongAssertFailed();
  return m_aSharedEntities.m_pData[index].Get();
}
