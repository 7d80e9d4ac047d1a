/*
 * Merges the points and the normals of a pool separately, each array by its own tolerance, and
 * builds a smaller pool from the triples that are left. The point hash first gives each triple the
 * number of its representative; KeepRepresentatives then copies the representatives and turns
 * triple numbers into float indexes. The arrays of the pool it starts from are only read.
 */
#include "tessellation/QmNormalizedPoolOfPoints.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "tessellation/QmPointHash.h"

QM_CHECK_IDENTITY(QmNormalizedPoolOfPoints, QmPoolOfPoints);

QmNormalizedPoolOfPoints::~QmNormalizedPoolOfPoints() = default;

namespace {
// Appends the representing triples of from to to; remap becomes the new
// float index of each entry's representative.
void KeepRepresentatives(const QmTArray<float>& from, const QmTArray<uint32_t>& representatives, QmTArray<float>& to,
                         QmTArray<uint32_t>& remap) {
  const uint32_t n = representatives.GetCount();
  QmTArray<uint32_t> newIndex;
  newIndex.SetCapacity(n);
  for (uint32_t i = 0; i < n; ++i) {
    uint32_t at = 0xFFFFFFFFu;
    // A representative stands for itself, so this test picks each kept triple once. With the
    // representatives 0, 0, 2 the new indexes are 0, none, 3 and the remap becomes 0, 0, 3.
    if (representatives[i] == i) {
      at = to.GetCount();
      for (uint32_t k = 0; k < 3; ++k) to.Append(from[3 * i + k]);
    }
    newIndex.Append(at);
  }
  to.SetCapacity(to.GetCount());
  remap.SetCapacity(0);
  remap.SetCapacity(n);
  for (uint32_t i = 0; i < n; ++i) remap.Append(newIndex[representatives[i]]);
}
}  // namespace

uint32_t QmNormalizedPoolOfPoints::MergeCoincident(float pointTolerance, float normalTolerance,
                                                   QmTArray<uint32_t>& pointRemap, QmTArray<uint32_t>& normalRemap,
                                                   QmCstPtr<QmNormalizedPoolOfPoints>& out) {
  // Without coordinates the points count as an empty array, which merges nothing, so the normals
  // can still be merged.
  static const QmTArray<float> kNone;
  const QmTArray<float>& points = m_pCoordinates != nullptr ? *m_pCoordinates : kNone;
  QmTArray<uint32_t> pointReps, normalReps;
  const uint32_t pointsKept = MergeCoincidentTriples(points, pointTolerance, pointReps);
  const uint32_t normalsKept = MergeCoincidentTriples(m_oNormalizedCoordinates, normalTolerance, normalReps);
  // 1 means that nothing was merged. If only one array had a merge, both are still copied, and the
  // other one's remap comes out as 0, 3, 6, ...
  if (pointsKept == 1 && normalsKept == 1) {
    pointRemap.SetCapacity(0);
    for (uint32_t i = 0; i < pointReps.GetCount(); ++i) pointRemap.Append(3 * i);
    normalRemap.SetCapacity(0);
    for (uint32_t i = 0; i < normalReps.GetCount(); ++i) normalRemap.Append(3 * i);
    out = this;
    return 0;
  }
  QmCstPtr<QmNormalizedPoolOfPoints> pool(new QmNormalizedPoolOfPoints);
  if (!pool) {
    QmKGeomTraceError(200, u"tessellation/normalizedpoolofpoints", __LINE__, 0);
    return 200;
  }
  KeepRepresentatives(points, pointReps, pool->m_oOwnCoordinates, pointRemap);
  KeepRepresentatives(m_oNormalizedCoordinates, normalReps, pool->m_oNormalizedCoordinates, normalRemap);
  out = pool;
  return 0;
}
