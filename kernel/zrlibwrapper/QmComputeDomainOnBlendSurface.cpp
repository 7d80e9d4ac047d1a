#include "zrlibwrapper/QmComputeDomainOnBlendSurface.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "base/QmTArray.h"
#include "geomapi/QmgCurveTools.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBlendXt.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgCircle.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgEllipse.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmToolGuard.h"
#include "topology/tools/QmToolUVDomain.h"
#include "zrlibwrapper/QmTrimmingToolsSupport.h"

namespace td = qm::tooldomain;

namespace {

constexpr uint32_t kMissing = 200;
constexpr uint32_t kDomainSet = 7;
constexpr uint32_t kZeroPeriod = 0xFFFFFFFFu;
// A spine this many times the blend radius and the face counts as huge.
constexpr double kHugeRatio = 100.0;
constexpr double kSolveTolerance = 5e-9;
constexpr double kPointTolerance = 2.5e-9;
// Unset ends of the spine estimate.
constexpr double kUnsetLow = 12345.0, kUnsetHigh = -12345.0;
// The share of an intersection curve's box diagonal the estimate allows
// on either side of its middle's projection.
constexpr double kBoxShare = 0.7;
// The share of the range across the band added at an end beyond [0, 1].
constexpr double kAcrossPad = 0.1;
constexpr double kPi = 3.14159265358979323846;

// The semi-axes of a circle or an ellipse spine; false for another curve.
bool ConicAxes(const QmgCurve& curve, double* a, double* b) {
  if (curve.IsKindOf(kQmgTypeCircle)) {
    *a = *b = static_cast<const QmgCircle&>(curve).GetRadius();
    return true;
  }
  if (curve.IsKindOf(kQmgTypeEllipse)) {
    const auto& ellipse = static_cast<const QmgEllipse&>(curve);
    *a = ellipse.m_dRadiusX;
    *b = ellipse.m_dRadiusY;
    return true;
  }
  return false;
}

// The nearest projection of the point on the surface (allowed beyond its
// domain, so that a face reaching past it widens the domain); false when
// there is none.
bool ProjectOnSurface(const QmgSurface& surface, const QmgVector3d& point, double tolerance,
                      QmgSurfacePointResult* result) {
  QmgArray<QmgSurfacePointResult> results;
  const bool found =
      surface.ProjectPoint(point, true, nullptr, &tolerance, 1, &results) == 0 && results.Count() > 0;
  if (found) *result = results[0];
  results.Clear();
  return found;
}

double Middle(const QmgInterval& interval) { return 0.5 * (interval.m_dMin + interval.m_dMax); }

// The projection of an intersection curve's middle made for the spine
// estimate, kept for the boundary's points: the point and its foot, or
// that the point or its projection could not be had. The estimate's
// projection tolerance is the larger, but a tolerance only merges feet
// that near one another: the nearest foot is the same, and a point
// without a foot has none at either tolerance.
struct MiddleFoot {
  enum State : uint8_t { kUnknown, kNone, kFound };
  State m_eState = kUnknown;
  QmgVector3d m_oPoint;
  QmgSurfacePointResult m_oFoot;
};

// The widening of the domain by a point whose projection is known (step 2
// onwards of ExtendDomainByProjectedPoint).
void ExtendDomainByFoot(const QmgSurface& surface, const QmgVector3d& point, const QmgSurfacePointResult& foot,
                        double tolerance, QmgDomain& domain) {
  // 2.
  const double s = foot.m_dU, v = foot.m_dV, e = foot.m_dDistance;
  if (domain.m_min.m_dY <= v && v <= domain.m_max.m_dY) return;
  // 3. The domain's iso segment across at s.
  double evaluation = kPointTolerance;
  QmgVector3d a, c;
  if (surface.Evaluate(QmgVector2d(s, domain.m_min.m_dY), &evaluation, &a) != 0 ||
      surface.Evaluate(QmgVector2d(s, domain.m_max.m_dY), &evaluation, &c) != 0)
    return;
  // 4.
  if (!(std::sqrt((a - c).SquaredLength()) > 10.0 * tolerance)) return;
  if (v < domain.m_min.m_dY && std::sqrt((a - point).SquaredLength()) > tolerance + e) domain.m_min.m_dY = v;
  if (v > domain.m_max.m_dY && std::sqrt((c - point).SquaredLength()) > tolerance + e) domain.m_max.m_dY = v;
}

// The quick answer for a spine huge beside the blend radius and the face:
// the angles of the face's box on the spine, across the whole band. false
// when it does not apply.
bool QuickAnswer(const QmgCurve& spine, double radius, const QmTArray<QmCoEdge*>& coEdges, QmgDomain& out) {
  double a = 0.0, b = 0.0;
  if (!ConicAxes(spine, &a, &b)) return false;
  const double axis = std::max(std::fabs(a), std::fabs(b));
  if (!(radius != 0.0 && axis / std::fabs(radius) > kHugeRatio)) return false;
  QmgBox box;
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmEdge* edge = coEdges[i] != nullptr ? coEdges[i]->GetEdge() : nullptr;
    const QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
    QmgBox one;
    if (curve != nullptr && td::CurveBox(*curve, edge->GetInterval(), one) == 0) box.Extend(one);
  }
  if (!box.IsValid() || !(axis / QmTrimmingToolsDiagonal(box) > kHugeRatio)) return false;
  const double r = std::fabs(radius);
  box = QmgBox(box.m_min.m_dX - r, box.m_min.m_dY - r, box.m_min.m_dZ - r, box.m_max.m_dX + r, box.m_max.m_dY + r,
               box.m_max.m_dZ + r);
  QmgVector3d points[9];
  points[0] = (box.m_min + box.m_max) * 0.5;
  QmgVector3d corners[8];
  td::Corners(box, corners);
  std::copy(corners, corners + 8, points + 1);
  const QmgCountedPtr<QmgCurve> held(const_cast<QmgCurve*>(&spine));
  QmgDomain angles(1, 0, -1, 0);
  bool first = true;
  double t0 = 0.0;
  for (const QmgVector3d& p : points) {
    QmTArray<QmgCurvePointResult> results;
    if (QmgCurveTools::ProjectPoint(held, spine.GetInterval(), p, kSolveTolerance, false, results) != 0 ||
        results.GetCount() == 0)
      continue;
    double t = results[0].m_dParameter;
    if (first) {
      t0 = t;
      first = false;
    } else {
      // Within half a turn of the first angle.
      const double turns = std::round((t - t0) / (2.0 * kPi));
      if (std::isfinite(turns)) t -= turns * 2.0 * kPi;
    }
    td::Extend(angles, t, 0.0);
    td::Extend(angles, t, 1.0);
  }
  // No point reached the spine: the answer below takes the face.
  if (first) return false;
  out = angles;
  return true;
}

uint32_t Compute(QmTopoContext& context, const QmFace& face, QmgDomain& out) {
  // 1.
  out = QmgDomain(1, 0, -1, 0);
  QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || !surface->IsKindOf(kQmgTypeBlendXt)) return QmTrimmingToolsTraced(kMissing, __LINE__);
  const auto& blend = static_cast<const QmgBlendXt&>(*surface);
  QmTArray<QmCoEdge*> coEdges;
  if (const uint32_t status = face.GetCoEdgePointers(coEdges); status != 0)
    return QmTrimmingToolsTraced(status, __LINE__);
  // 2. The quick answer, which rests on the ratio of the spine to the
  // radius: without a radius it is not taken.
  double radius = 0.0;
  if (blend.GetBlendRadius(0, &radius) != 0) radius = 0.0;
  if (const QmgCurve* spine = blend.GetSpineCurve())
    if (QuickAnswer(*spine, radius, coEdges, out)) return kDomainSet;

  // 3. The spine parameters the boundary reaches.
  double lo = kUnsetLow, hi = kUnsetHigh;
  bool held = !surface->IsPeriodic(true);
  // The surface is the same until step 7, so the boundary's points take
  // these projections again.
  std::vector<MiddleFoot> middles(coEdges.GetCount());
  for (uint32_t i = 0; i < coEdges.GetCount() && held; ++i) {
    const QmCoEdge* coEdge = coEdges[i];
    if (coEdge == nullptr) continue;
    if (const QmgCurve* uv = coEdge->GetUVCurve()) {
      QmgBox box;
      if (uv->ComputeBox(nullptr, &box) != 0 || !box.IsValid()) {
        held = false;
        break;
      }
      lo = std::min(lo, box.m_min.m_dX);
      hi = std::max(hi, box.m_max.m_dX);
      continue;
    }
    const QmEdge* edge = coEdge->GetEdge();
    const QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
    QmgBox box;
    if (curve == nullptr || !curve->IsKindOf(kQmgTypeIntersectionCurve) ||
        td::CurveBox(*curve, curve->GetInterval(), box) != 0) {
      held = false;
      break;
    }
    MiddleFoot& kept = middles[i];
    kept.m_eState = MiddleFoot::kNone;
    if (curve->EvaluatePoint(Middle(curve->GetInterval()), &kept.m_oPoint, kSolveTolerance) != 0 ||
        !ProjectOnSurface(*surface, kept.m_oPoint, kSolveTolerance, &kept.m_oFoot)) {
      held = false;
      break;
    }
    kept.m_eState = MiddleFoot::kFound;
    const QmgSurfacePointResult& foot = kept.m_oFoot;
    const double w = std::fabs(radius) + foot.m_dDistance + kBoxShare * QmTrimmingToolsDiagonal(box);
    lo = std::min(lo, foot.m_dU - w);
    hi = std::max(hi, foot.m_dU + w);
  }
  // 4.
  QmgDomain domain = surface->GetDomain();
  if (held && lo != kUnsetLow) {
    domain.m_min.m_dX = std::max(domain.m_min.m_dX, lo);
    domain.m_max.m_dX = std::min(domain.m_max.m_dX, hi);
  }
  // 5. The period of the first parameter.
  const QmgParam1d* map = surface->GetUParameterizationObject();
  const bool periodic = map != nullptr && map->IsPeriodic();
  double period = 0.0, start = 0.0;
  if (periodic) {
    const QmgDomain s = surface->GetDomain();
    period = s.m_max.m_dX > s.m_min.m_dX ? s.m_max.m_dX - s.m_min.m_dX : 0.0;
    start = map->GetInterval().m_dMin;
    if (!(period > 0.0)) return QmTrimmingToolsTraced(kZeroPeriod, __LINE__);
  }

  // 6. The boundary's points.
  QmgDomain b = domain;
  const double tolerance = context.GetTolerance();
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge* coEdge = coEdges[i];
    const QmEdge* edge = coEdge != nullptr ? coEdge->GetEdge() : nullptr;
    if (edge == nullptr) continue;
    const QmVertex* vertex = coEdge->GetOrientation() == 0 ? edge->GetEndVertex() : edge->GetStartVertex();
    if (vertex == nullptr) continue;
    QmgVector3d at;
    vertex->GetPoint(at);
    const double vertexTolerance = std::max(vertex->GetTolerance(), tolerance);
    QmTrimmingTools::ExtendDomainByProjectedPoint(*surface, at, vertexTolerance, b);
    const QmgCurve* curve = edge->GetCurve();
    if (coEdge->GetUVCurve() != nullptr) {
      QmgVector2d ends[2];
      const bool has[2] = {coEdge->GetUVStartPoint(ends[0]) == 0, coEdge->GetUVEndPoint(ends[1]) == 0};
      for (int k = 0; k < 2; ++k) {
        if (!has[k]) continue;
        double u = ends[k].m_dX;
        if (periodic && u - start != period) u -= period * std::floor((u - start) / period);
        td::Extend(b, u, ends[k].m_dY);
      }
    } else if (curve != nullptr) {
      const double edgeTolerance = std::max(edge->GetTolerance(), tolerance);
      const QmgInterval interval = edge->GetInterval();
      for (const double t : {interval.m_dMin, interval.m_dMax}) {
        QmgVector3d p;
        if (curve->EvaluatePoint(t, &p, kSolveTolerance) == 0)
          QmTrimmingTools::ExtendDomainByProjectedPoint(*surface, p, edgeTolerance, b);
      }
    }
    if (curve != nullptr && curve->IsKindOf(kQmgTypeIntersectionCurve)) {
      const MiddleFoot& kept = middles[i];
      QmgVector3d p;
      if (kept.m_eState == MiddleFoot::kFound)
        ExtendDomainByFoot(*surface, kept.m_oPoint, kept.m_oFoot, vertexTolerance, b);
      else if (kept.m_eState == MiddleFoot::kUnknown &&
               curve->EvaluatePoint(Middle(curve->GetInterval()), &p, kSolveTolerance) == 0)
        QmTrimmingTools::ExtendDomainByProjectedPoint(*surface, p, vertexTolerance, b);
    }
  }

  // 7. A face reaching beyond the band's own range widens it on the
  // surface.
  if (b.m_min.m_dY < 0.0 || b.m_max.m_dY > 1.0) {
    const QmgDomain s = surface->GetDomain();
    const double pad = kAcrossPad * (b.m_max.m_dY - b.m_min.m_dY);
    const double vMax = b.m_max.m_dY > 1.0 ? b.m_max.m_dY + pad : s.m_max.m_dY;
    const double vMin = b.m_min.m_dY < 0.0 ? b.m_min.m_dY - pad : s.m_min.m_dY;
    // A domain the surface refuses (a first range past its spine's or its
    // period) leaves it as it is; the face's domain is handed back anyway.
    if (const uint32_t status = surface->Extend(QmgDomain(b.m_min.m_dX, vMin, b.m_max.m_dX, vMax)); status != 0)
      QmTrimmingToolsTraced(status, __LINE__);
  }
  // 8.
  out = b;
  return kDomainSet;
}

}  // namespace

namespace QmTrimmingTools {

uint32_t ComputeDomainOnBlendSurface(QmTopoContext& context, const QmFace& face, QmgDomain& out) {
  return QmToolGuarded(kQmTrimmingToolsSource, __LINE__, [&] { return Compute(context, face, out); });
}

void ExtendDomainByProjectedPoint(const QmgSurface& surface, const QmgVector3d& point, double tolerance,
                                  QmgDomain& domain) {
  // 1.
  QmgSurfacePointResult foot;
  if (!ProjectOnSurface(surface, point, kPointTolerance, &foot)) return;
  ExtendDomainByFoot(surface, point, foot, tolerance, domain);
}

}  // namespace QmTrimmingTools
