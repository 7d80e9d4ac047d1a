#include "zrlibwrapper/QmComputeDomainOnSurfaceOfRevolution.h"

#include <cmath>

#include "base/QmTArray.h"
#include "geomapi/QmgCurveTools.h"
#include "qmkgeom/QmKGeomLineRoutines.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolUVDomain.h"
#include "zrlibwrapper/QmTrimmingToolsSupport.h"

namespace td = qm::tooldomain;

namespace {

constexpr uint32_t kMissing = 200;
constexpr uint32_t kDomainSet = 7;

// A range that starts empty ([1, -1]) and grows to hold each value.
struct Range {
  double lo = 1.0, hi = -1.0;
  bool IsEmpty() const { return lo > hi; }
  void Extend(double t) {
    if (IsEmpty()) {
      lo = hi = t;
    } else {
      if (t < lo) lo = t;
      if (t > hi) hi = t;
    }
  }
};

// The parameter of the first projection of the point on the curve over
// the interval; found false without one.
uint32_t Project(const QmgCountedPtr<QmgCurve>& curve, const QmgInterval& interval, const QmgVector3d& point,
                 double tolerance, bool* found, double* t) {
  QmTArray<QmgCurvePointResult> results;
  if (const uint32_t status = QmgCurveTools::ProjectPoint(curve, interval, point, tolerance, false, results);
      status != 0)
    return status;
  *found = results.GetCount() > 0;
  if (*found) *t = results[0].m_dParameter;
  return 0;
}

uint32_t Compute(QmTopoContext& context, const QmFace& face, QmgDomain& out) {
  // 1. A surface of revolution.
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || !surface->IsKindOf(kQmgTypeRevolutionSurface))
    return QmTrimmingToolsTraced(kMissing, __LINE__);
  const auto& revolution = static_cast<const QmgSurfOfRevolution&>(*surface);
  // 2. and 3. The profile, far from the axis for its size.
  QmgCountedPtr<QmgCurve> profile;
  QmgVector3d axisPoint, axis;
  if (const uint32_t status = revolution.GetDefinition(&profile, &axisPoint, &axis); status != 0)
    return QmTrimmingToolsTraced(status, __LINE__);
  if (!profile) return QmTrimmingToolsTraced(kMissing, __LINE__);
  QmgBox profileBox;
  if (const uint32_t status = profile->ComputeBox(nullptr, &profileBox); status != 0)
    return QmTrimmingToolsTraced(status, __LINE__);
  const double axisLength = std::sqrt(axis.SquaredLength());
  if (!(axisLength > 0.0) || !profileBox.IsValid()) return QmTrimmingToolsTraced(kMissing, __LINE__);
  // 4.
  const QmgVector3d centre = (profileBox.m_min + profileBox.m_max) * 0.5;
  const double distance = QmKGeomDistancePointToLineUnit(axisPoint, axis * (1.0 / axisLength), centre);
  if (0.5 * QmTrimmingToolsDiagonal(profileBox) * 1000.0 > distance) return 0;
  // 5. and 6. The circle through the middle of the profile's range: the
  // iso-curve running in the angle. The angle is the first kernel
  // parameter unless the surface's parameters are exchanged.
  const bool swapped = revolution.HasReversedOrientation();
  const QmgDomain domain = revolution.GetDomain();
  const double middle =
      swapped ? 0.5 * (domain.m_min.m_dX + domain.m_max.m_dX) : 0.5 * (domain.m_min.m_dY + domain.m_max.m_dY);
  QmgCountedPtr<QmgCurve> circle;
  if (const uint32_t status = revolution.CreateIsoCurve(middle, 1e-12, swapped, &circle); status != 0)
    return QmTrimmingToolsTraced(status, __LINE__);
  if (!circle) return QmTrimmingToolsTraced(kMissing, __LINE__);
  const QmgParam1d* angle = revolution.GetParameterization(swapped ? 1 : 0);
  if (angle == nullptr) return QmTrimmingToolsTraced(kMissing, __LINE__);

  // 7. The boxes of the edge curves, and of the uv curves of co-edges
  // without one.
  QmTArray<QmCoEdge*> coEdges;
  if (const uint32_t status = face.GetCoEdgePointers(coEdges); status != 0)
    return QmTrimmingToolsTraced(status, __LINE__);
  QmgBox edgeBox, uvBox;
  bool uvOnly = false;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge* coEdge = coEdges[i];
    const QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
    QmgBox box;
    if (const QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr) {
      if (const uint32_t status = td::CurveBox(*curve, edge->GetInterval(), box); status != 0)
        return QmTrimmingToolsTraced(status, __LINE__);
      edgeBox.Extend(box);
    } else {
      const QmgCurve* uv = coEdge != nullptr ? coEdge->GetUVCurve() : nullptr;
      if (uv == nullptr) return QmTrimmingToolsTraced(kMissing, __LINE__);
      if (const uint32_t status = uv->ComputeBox(nullptr, &box); status != 0)
        return QmTrimmingToolsTraced(status, __LINE__);
      uvBox.Extend(box);
      uvOnly = true;
    }
  }

  // 8. to 11. The angles of the box's corners, each taken in the period
  // about the angle of the box's centre.
  const double tolerance = std::fmax(face.GetTolerance(), context.GetTolerance());
  const double period = angle->GetPeriod();
  const QmgInterval interval = circle->GetInterval();
  Range range;
  bool wrap = false;
  if (edgeBox.IsValid()) {
    const QmgVector3d boxCentre = (edgeBox.m_min + edgeBox.m_max) * 0.5;
    bool found = false, windowed = false;
    double t0 = 0.0;
    if (const uint32_t status = Project(circle, interval, boxCentre, tolerance, &found, &t0); status != 0)
      return QmTrimmingToolsTraced(status, __LINE__);
    windowed = found && period > 0.0;
    const auto inWindow = [&](double t) {
      return windowed ? t - period * std::floor((t - (t0 - 0.5 * period)) / period) : t;
    };
    QmgVector3d corners[8];
    td::Corners(edgeBox, corners);
    for (const QmgVector3d& corner : corners) {
      double t = 0.0;
      if (const uint32_t status = Project(circle, interval, corner, tolerance, &found, &t); status != 0)
        return QmTrimmingToolsTraced(status, __LINE__);
      if (found) range.Extend(inWindow(t));
    }
    double tc = 0.0;
    if (const uint32_t status = Project(circle, interval, boxCentre, tolerance, &found, &tc); status != 0)
      return QmTrimmingToolsTraced(status, __LINE__);
    // The centre outside the corners' range: the face runs the other way
    // round, across the window's ends.
    tc = inWindow(tc);
    wrap = found ? !(!range.IsEmpty() && range.lo < tc && tc < range.hi) : swapped;
  }
  // 12. The uv curves' angles.
  if (uvOnly) {
    range.Extend(swapped ? uvBox.m_min.m_dY : uvBox.m_min.m_dX);
    range.Extend(swapped ? uvBox.m_max.m_dY : uvBox.m_max.m_dX);
  }
  if (range.IsEmpty()) return 0;
  // 13. Across the window's ends: from the highest angle round to the
  // lowest one a period on.
  double r0 = range.lo, r1 = range.hi;
  if (wrap) {
    r0 = range.hi;
    r1 = range.lo + period;
  }
  // 14. The range in the angle's own units: at most 30, at least 1.
  const double k = angle->GetScale();
  const double length = k * (r1 - r0);
  if (!(std::fabs(length) <= 30.0)) return 0;
  if (std::fabs(length) < 1.0 && k != 0.0) {
    const double grow = 0.5 * (1.0 / std::fabs(k) - (r1 - r0));
    r0 -= grow;
    r1 += grow;
  }
  // 15.
  const QmgDomain s = revolution.GetDomain();
  out = swapped ? QmgDomain(s.m_min.m_dX, r0, s.m_max.m_dX, r1) : QmgDomain(r0, s.m_min.m_dY, r1, s.m_max.m_dY);
  return kDomainSet;
}

}  // namespace

namespace QmTrimmingTools {

uint32_t ComputeDomainOnSurfaceOfRevolution(QmTopoContext& context, const QmFace& face, QmgDomain& out) {
  return QmToolGuarded(kQmTrimmingToolsSource, __LINE__, [&] { return Compute(context, face, out); });
}

}  // namespace QmTrimmingTools
