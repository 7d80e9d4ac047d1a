/*
 * Answers point and box queries on a tessellation by passing them to its point pool, which a copy
 * shares with its source. The point accessors reach the pool through PoolOf and end in a strong
 * assert without one, while ComputeBoundingBox reports a missing pool through its result.
 */
#include "tessellation/QmTessData.h"

#include "base/QmStrongAssertFailed.h"
#include "tessellation/QmPoolOfPoints.h"

QM_CHECK_IDENTITY(QmTessData, QmMemoryManageableObject);

QmTessData::QmTessData() = default;

QmTessData::QmTessData(const QmTessData& other)
    : QmMemoryManageableObject(other), m_pPoolOfPoints(other.m_pPoolOfPoints) {}

QmTessData::~QmTessData() = default;

QmTessData* QmTessData::Clone() const { return new QmTessData(*this); }

void QmTessData::SetPoolOfPoints(QmPoolOfPoints* pool) { m_pPoolOfPoints = pool; }

uint32_t QmTessData::ComputeBoundingBox(QmgBox& box, const QmMatrix* matrix) {
  QmPoolOfPoints* pool = m_pPoolOfPoints.Get();
  return pool == nullptr ? 0xFFFFFFFFu : pool->ComputeBoundingBox(box, matrix);
}

namespace {
QmPoolOfPoints& PoolOf(const QmTessData& data) {
  QmPoolOfPoints* pool = data.GetPoolOfPoints();
  if (pool == nullptr) ThrowStrongAssertFailed();
  return *pool;
}
}  // namespace

uint32_t QmTessData::GetNumberOfPoints() const { return PoolOf(*this).GetNumberOfPoints(); }

bool QmTessData::GetPoint(uint32_t index, float& x, float& y, float& z) const {
  QmPoolOfPoints& pool = PoolOf(*this);
  if (index >= pool.GetNumberOfPoints()) return false;
  // The pool is addressed by float, three to a point, so point 4 starts at float 12.
  const float* point = pool.GetPointData(3 * index);
  x = point[0];
  y = point[1];
  z = point[2];
  return true;
}

float* QmTessData::GetPoints() const {
  QmTArray<float>* coordinates = PoolOf(*this).GetCoordinates();
  // Element 0 exists only in a filled array, so an empty one gives null too.
  return coordinates != nullptr && coordinates->GetCount() != 0 ? &(*coordinates)[0] : nullptr;
}
