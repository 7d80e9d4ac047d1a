/*
 * Collects points in one growing array and can turn a set of exactly one point into a point item.
 * Copying and construction from an array both go through AddPoints, so they share its single
 * growth step.
 */
#include "representation/QmPointSet.h"

#include <cstdlib>

#include "core/QmGraphics.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgArrayOfAdditionalData.h"
#include "representation/QmPoint.h"

QM_CHECK_IDENTITY(QmPointSet, QmRepresentationItem);

namespace {
constexpr const char16_t* kSource = u"representation/pointset";
}  // namespace

QmPointSet::QmPointSet(const QmPointSet& other) : QmRepresentationItem(other) { AddPoints(other.m_aPoints); }

QmPointSet::~QmPointSet() = default;

QmPointSet* QmPointSet::Clone() const { return new QmPointSet(*this); }

uint32_t QmPointSet::ComputeBoundingBox(QmgBox& box, int32_t) {
  box.SetEmpty();
  for (uint32_t i = 0; i < m_aPoints.GetCount(); ++i) box.Extend(m_aPoints[i]);
  return 0;
}

uint32_t QmPointSet::AddPoint(const QmgVector3d& point) {
  m_aPoints.Append(point);
  return 0;
}

uint32_t QmPointSet::AddPoints(const QmTArray<QmgVector3d>& points) {
  const uint32_t n = points.GetCount();
  if (n == 0) return 0;
  const uint32_t total = m_aPoints.GetCount() + n;
  // With 4 points held and 3 coming, the capacity is raised to 7 once, and the appends below need
  // no further growth.
  if (m_aPoints.GetCapacity() < total) m_aPoints.SetCapacity(total);
  for (uint32_t i = 0; i < n; ++i) m_aPoints.Append(points[i]);
  return 0;
}

uint32_t QmPointSet::ConvertToPoint(const QmPointSet& set, QmCstPtr<QmPoint>& out) {
  // Cleared before the checks, so a failing call leaves no earlier point in out.
  out = nullptr;
  if (set.m_aPoints.GetCount() != 1) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 20;
  }
  auto* xyz = static_cast<double*>(std::malloc(3 * sizeof(double)));
  if (xyz == nullptr) {
    QmKGeomTraceError(200, kSource, __LINE__, 0);
    return 200;
  }
  const QmgVector3d& p = set.m_aPoints[0];
  xyz[0] = p.m_dX;
  xyz[1] = p.m_dY;
  xyz[2] = p.m_dZ;
  // The new item owns xyz from here and frees it with std::free, which is why the buffer was
  // malloc'ed.
  QmCstPtr<QmPoint> point(new QmPoint(xyz));
  QmRepresentationItem::CopyGraphicsAttributesAndPlacement(*point, set);
  out = point;
  return 0;
}
