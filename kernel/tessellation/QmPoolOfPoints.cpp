/*
 * Appends points to a flat float array, three floats each, and merges coincident ones into a new
 * pool with a remap from old point numbers to new float indexes. The free function at the end runs
 * the same merge on a bare array by lending its storage to a temporary pool.
 */
#include "tessellation/QmPoolOfPoints.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/QmPointHash.h"

namespace {
using QmPoolOf3d = QmPoolOf<3, QmgVector3d>;

constexpr QmKGeomUnitTrace<uint32_t> Traced{u"tessellation/poolofpoints"};
}  // namespace
QM_CHECK_IDENTITY(QmPoolOfPoints, QmPoolOf3d);

QmPoolOfPoints::~QmPoolOfPoints() = default;

uint32_t QmPoolOfPoints::AddPoint(float x, float y, float z) {
  if (m_pCoordinates == nullptr) m_pCoordinates = &m_oOwnCoordinates;
  const uint32_t index = m_pCoordinates->Append(x);
  m_pCoordinates->Append(y);
  m_pCoordinates->Append(z);
  // Must follow all three appends: QmPoolOfPointsFastFind ignores an index whose three floats are
  // not yet in the array.
  AddToIndex(index);
  return index;
}

uint32_t QmPoolOfPoints::MergeCoincident(float tolerance, QmTArray<uint32_t>& remap, QmCstPtr<QmPoolOfPoints>& out) {
  static const QmTArray<float> kNone;
  const QmTArray<float>& coordinates = m_pCoordinates != nullptr ? *m_pCoordinates : kNone;
  QmTArray<uint32_t> representatives;
  if (MergeCoincidentTriples(coordinates, tolerance, representatives) == 1) {
    remap.SetCapacity(0);
    for (uint32_t i = 0; i < representatives.GetCount(); ++i) remap.Append(3 * i);
    out = this;
    return 0;
  }
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  if (!pool) return Traced(200, __LINE__);
  const uint32_t n = representatives.GetCount();
  QmTArray<uint32_t> newIndex;
  newIndex.SetCapacity(n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t at = 0xFFFFFFFFu;
    // Only points that represent themselves are copied. Representatives 0, 1, 0, 3 give newIndex
    // 0, 3, unset, 6 and remap 0, 3, 0, 6.
    if (representatives[i] == i)
      at = pool->AddPoint(coordinates[3 * i], coordinates[3 * i + 1], coordinates[3 * i + 2]);
    newIndex.Append(at);
  }
  pool->m_oOwnCoordinates.SetCapacity(pool->m_oOwnCoordinates.GetCount());
  remap.SetCapacity(0);
  remap.SetCapacity(n);
  for (uint32_t i = 0; i < n; ++i) remap.Append(newIndex[representatives[i]]);
  out = pool;
  return 0;
}

uint32_t MergeCoincidentCoordinates(float tolerance, QmTArray<float>& coordinates, QmTArray<uint32_t>& remap,
                                    double referenceLength) {
  // For example, tolerance 0.5 with reference length 0.2 becomes 0.02.
  if (referenceLength > 1e-12 && tolerance >= referenceLength) tolerance = static_cast<float>(referenceLength / 10.0);
  QmCstPtr<QmPoolOfPoints> temporary(new QmPoolOfPoints);
  if (!temporary) return Traced(200, __LINE__);
  qmtess::SwapArrays(temporary->m_oOwnCoordinates, coordinates);
  QmCstPtr<QmPoolOfPoints> merged;
  uint32_t status = 200;
  try {
    status = temporary->MergeCoincident(tolerance, remap, merged);
  } catch (...) {
    // The caller's floats must go back before temporary is destroyed with them.
    qmtess::SwapArrays(temporary->m_oOwnCoordinates, coordinates);
    throw;
  }
  if (status != 0) {
    qmtess::SwapArrays(temporary->m_oOwnCoordinates, coordinates);
    return status;
  }
  // When nothing merged, merged is temporary itself, so this returns the caller's own floats.
  qmtess::SwapArrays(merged->m_oOwnCoordinates, coordinates);
  return 0;
}
