/*
 * Derives the record's axes from where the face's boundary lies around the torus origin. Each
 * usable co-edge adds up to two directions, all of unit length, so distance from the origin
 * carries no weight. The negated sum becomes the first axis, and the second is built from the
 * first after snapping.
 */
#include "serialization/compressedbrep/QmVJFaceFrame.h"

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJSharedHelpers.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmVertex.h"

namespace {
// Compared with squared lengths, so it stands for a length of 1e-12.
constexpr double kTiny = 1e-24;

QmgVector3d Unit(const QmgVector3d& v) {
  const double l = std::sqrt(v.SquaredLength());
  return l > 0.0 ? v * (1.0 / l) : v;
}
}  // namespace

void ComputeVJFaceFrame(const QmFace& face, const QmgVector3d& origin, const QmgVector3d& axisX,
                        const QmgVector3d& axisY, QmgVector3d& recordOrigin, QmgVector3d& recordX,
                        QmgVector3d& recordY) {
  recordOrigin = origin;
  if (IsVJContextToleranceUsed()) {
    recordX = axisX;
    recordY = axisY;
    return;
  }
  QmTArray<QmCoEdge*> coEdges;
  face.GetCoEdgePointers(coEdges);
  // Only recordOrigin has been written at this point, so a caller must set recordX and recordY
  // beforehand if it reads them afterwards.
  if (coEdges.GetCount() == 0) return;
  QmgVector3d normal = axisX.Cross(axisY);
  normal = normal.SquaredLength() > kTiny ? Unit(normal) : QmgVector3d(0, 0, 0);
  QmgVector3d mean(0, 0, 0);
  // Drops the point into the plane of the axes and subtracts its direction from the origin. Points
  // at (2,0,0) and (0,3,0) from the origin give a mean of (-1,-1,0). A point that projects onto
  // the origin has no direction and is skipped.
  auto accumulate = [&](const QmgVector3d& p) {
    const QmgVector3d projected = p - normal * (p - origin).Dot(normal);
    const QmgVector3d v = projected - origin;
    if (v.SquaredLength() > kTiny) mean = mean - Unit(v);
  };
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge* coEdge = coEdges[i];
    if (coEdge == nullptr) continue;
    QmCstPtr<QmgCurve> curve;
    coEdge->GetEdgeCurve(curve);
    if (curve.Get() == nullptr) {
      if (coEdges.GetCount() == 1) return;
      continue;
    }
    QmCstPtr<QmVertex> start;
    coEdge->GetEdgeStartVertex(start);
    if (start.Get() == nullptr) ThrowStrongAssertFailed();
    QmgVector3d point;
    accumulate(start->GetPoint(point));
    const QmgInterval range = curve->GetInterval();
    QmgVector3d middle;
    // When the midpoint cannot be evaluated, the co-edge counts through its start vertex alone.
    if (curve->EvaluatePoint((range.m_dMin + range.m_dMax) / 2.0, &middle, coEdge->GetEdgeTolerance() / 100.0) == 0)
      accumulate(middle);
  }
  // Directions spread evenly around the origin cancel out, for instance two opposite points; the
  // given X axis then serves as the first axis.
  if (mean.SquaredLength() < kTiny) mean = axisX;
  const double step = GetVJSharedHundredthTolerance();
  const QmgVector3d first = Unit(mean) * std::sqrt(axisX.SquaredLength());
  recordX = QmgVector3d(SnapToVJGrid(first.m_dX, step), SnapToVJGrid(first.m_dY, step), SnapToVJGrid(first.m_dZ, step));
  // Uses the snapped recordX, so the second axis is perpendicular to the axis the record really
  // holds. It is not snapped itself.
  recordY = Unit(normal.Cross(recordX)) * std::sqrt(axisY.SquaredLength());
}
