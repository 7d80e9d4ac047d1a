// UV domains of faces on planes and thin tori (see QmTrimmedFaceUVDomain.h).
#include "topology/tools/QmTrimmedFaceUVDomain.h"

#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTransformation.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/tools/QmToolStatus.h"
#include "topology/tools/QmToolUVDomain.h"

namespace td = qm::tooldomain;

namespace {

constexpr char16_t kUnit[] = u"topology/tools/trimmingtools";
constexpr double kSqrt3 = 1.7320508075688772;
constexpr double kQuarterPi = 0.7853981633974483;
constexpr double kHalfPi = 1.5707963267948966;

uint32_t Trace(uint32_t status, int32_t line) { return QmToolTrace(status, kUnit, line); }

// The parameter of the point's projection on the circle within its
// interval: the first solution.
uint32_t ProjectOnCircle(const QmgCurve& circle, const QmgVector3d& point, double tolerance, double& t) {
  const QmgInterval range = circle.GetInterval();
  QmgArray<QmgCurvePointResult> results;
  const uint32_t status = circle.Project(&range, point, true, nullptr, &tolerance, 0, &results);
  if (status != 0) return status;
  // A projection that succeeds without finding a point counts as a failure, which keeps results[0]
  // below from reading an empty array. On either failure t is left unset.
  if (results.Count() == 0) return kQmToolRefused;
  t = results[0].m_dParameter;
  return 0;
}

}  // namespace

namespace QmTrimmingTools {

// Unites what each co-edge offers in the plane's parameters. A co-edge with both a UV curve and an
// edge curve adds both boxes, so the result encloses the face but need not be tight. Null loops,
// null co-edges and UV curves whose box fails are passed over, and the answer is still 7.
uint32_t ComputePlaneFaceUVDomain(const QmFace& face, QmgDomain& out) {
  out = QmgDomain();
  const QmgSurface* plane = face.GetSurface();
  if (plane == nullptr || plane->GetType() != kQmgTypePlane) return Trace(kQmToolMissing, __LINE__);
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) {
    const QmLoop* loop = face.GetLoop(l);
    if (loop == nullptr) continue;
    for (uint32_t c = 0; c < loop->GetCoEdgeCount(); ++c) {
      const QmCoEdge* coEdge = loop->GetCoEdge(c);
      if (coEdge == nullptr) continue;
      QmgBox box;
      if (const QmgCurve* uv = coEdge->GetUVCurve(); uv != nullptr && uv->ComputeBox(nullptr, &box) == 0)
        td::Unite(out, td::OfBox(box));
      const QmEdge* edge = coEdge->GetEdge();
      const QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr;
      // An edge box that cannot be had, or is empty, adds nothing.
      if (curve == nullptr || td::CurveBox(*curve, edge->GetInterval(), box) != 0 || box.IsEmpty()) continue;
      td::ExtendByBoxInPlane(out, *plane, box);
    }
  }
  return kQmToolChanged;
}

// Works through a series of gates, each returning 0 as soon as the face proves unsuitable, so that
// the general computation takes over. It first estimates the angle from the boundary's 3D box,
// falls back to projecting the box's corners when that estimate leaves the circle's interval, and
// finally widens the range by the UV curves of co-edges that have no edge curve.
uint32_t ComputeTorusFaceUVDomain(QmTopoContext& context, const QmFace& face, QmgDomain& out) {
  // 1. and 2. A thin torus.
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || surface->GetType() != kQmgTypeTorus) return Trace(kQmToolMissing, __LINE__);
  const auto& torus = static_cast<const QmgTorus&>(*surface);
  QmgVector3d origin, k;
  double major = 0.0, minor = 0.0;
  if (const uint32_t s = torus.GetData(&origin, &major, &minor, &k); s != 0) return Trace(s, __LINE__);
  // The root mean square of k's components: (1, 1, 1) gives 1 and (2, 2, 2) gives 2, which scales
  // both radii alike.
  const double size = std::sqrt(k.SquaredLength()) / kSqrt3;
  const double r1 = std::fabs(major) * size, r2 = std::fabs(minor) * size;
  // Radii 50 and 5 just pass (50 <= 50), while 50 and 6 do not. The negated form also turns away a
  // NaN radius, which would slip through the opposite comparison.
  if (!(r1 >= 1e-12 && 10.0 * r2 <= r1)) return 0;
  // 3. The centre circle; its parameter is the torus's angle around the axis.
  QmgCountedPtr<QmgCurve> circle;
  if (const uint32_t s = torus.GetCentreCircle(&circle); s != 0) return Trace(s, __LINE__);
  if (!circle || circle->GetType() != kQmgTypeCircle) return Trace(kQmToolMissing, __LINE__);
  // The orientation decides which section map carries the angle around the axis. The same choice
  // is repeated in steps 8 and 10, and the three must agree or u and v are mixed up.
  const QmgParam1d* angle = torus.HasReversedOrientation() ? torus.GetSecondSectionCurve() : torus.GetFirstSectionCurve();
  if (angle == nullptr) return Trace(kQmToolMissing, __LINE__);
  // 4. The boxes of the boundary.
  QmgBox box;
  QmgDomain uvBox;
  bool hasUV = false;
  QmTArray<QmCoEdge*> coEdges;
  if (const uint32_t s = face.GetCoEdgePointers(coEdges); s != 0) return Trace(s, __LINE__);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmCoEdge* coEdge = coEdges[i];
    const QmEdge* edge = coEdge->GetEdge();
    QmgBox b;
    // The edge curve has precedence, and the UV curve is read when there is none. Unlike the
    // plane's version, a failing box here ends the computation, since a missed piece of boundary
    // would make the range too small.
    if (const QmgCurve* curve = edge != nullptr ? edge->GetCurve() : nullptr) {
      if (const uint32_t s = td::CurveBox(*curve, edge->GetInterval(), b); s != 0) return Trace(s, __LINE__);
      if (!b.IsValid()) continue;
      if (box.IsValid())
        box.Extend(b);
      else
        box = b;
    } else if (const QmgCurve* uv = coEdge->GetUVCurve()) {
      if (const uint32_t s = uv->ComputeBox(nullptr, &b); s != 0) return Trace(s, __LINE__);
      td::Unite(uvBox, td::OfBox(b));
      hasUV = true;
    } else {
      return Trace(kQmToolMissing, __LINE__);
    }
  }
  // 5. The angle the face spans seen from the torus's centre.
  if (!box.IsValid()) return 0;
  const QmgVector3d c = (box.m_min + box.m_max) * 0.5;
  const double h = std::sqrt((box.m_max - box.m_min).SquaredLength()) / 2.0;
  const double d = std::sqrt((c - origin).SquaredLength());
  // The distance is squared and divided by in the next step, so a box centred on the torus's
  // centre has to leave first.
  if (d < 1e-12) return 0;
  // The law of cosines for a chord of length h, half the box's diagonal, on a circle of radius d.
  // With d = 100 and h = 10 the cosine is 0.995 and theta about 0.1. For h > 2d the expression
  // falls below -1, where acos has no value, hence the clamp.
  const double theta = std::acos(std::clamp(1.0 - h * h / (2.0 * d * d), -1.0, 1.0));
  if (theta > kQuarterPi) return 0;
  // 6. The centre's parameter on the centre circle.
  const double t = std::max(face.GetTolerance(), context.GetTolerance());
  double t0 = 0.0;
  if (const uint32_t s = ProjectOnCircle(*circle, c, t, t0); s != 0) return Trace(kQmToolRefused, __LINE__);
  // 7. The range of the angle.
  const double scale = std::fabs(angle->GetOwnScale());
  if (!(scale > 0.0)) return Trace(kQmToolMissing, __LINE__);
  const QmgInterval range = circle->GetInterval();
  double a = t0 - 1.1 * theta / scale, b = t0 + 1.1 * theta / scale;
  if (range.IsEmpty() || !range.IsValueInside(a, false, 0.0) || !range.IsValueInside(b, false, 0.0)) {
    QmgVector3d corners[8];
    td::Corners(box, corners);
    double params[8];
    for (int i = 0; i < 8; ++i)
      if (const uint32_t s = ProjectOnCircle(*circle, corners[i], t, params[i]); s != 0) return Trace(s, __LINE__);
    double tc = 0.0;
    if (const uint32_t s = ProjectOnCircle(*circle, c, t, tc); s != 0) return Trace(s, __LINE__);
    a = *std::min_element(params, params + 8);
    b = *std::max_element(params, params + 8);
    // The centre falls outside its corners' range when the corners straddle the circle's seam.
    // With period 6.283, corners at 0.1 and 6.2 and the centre at 6.27, the corner 0.1 becomes
    // 6.383 and the range shrinks from nearly a full turn to 6.2 to 6.383.
    if (tc < a || tc > b) {
      // Each corner's parameter taken in the period nearest the centre's.
      const double p = angle->GetPeriod();
      a = HUGE_VAL;
      b = -HUGE_VAL;
      for (double q : params) {
        double best = q;
        for (double candidate : {q + p, q - p})  // t - p wins a tie over t + p, t + p over t
          if (std::fabs(candidate - tc) <= std::fabs(best - tc)) best = candidate;
        a = std::min(a, best);
        b = std::max(b, best);
      }
    }
    const double margin = std::max(b - a, 0.0) / 100.0;
    a -= margin;
    b += margin;
  }
  // 8. The UV curves of co-edges without edge curve, in the angle's
  // coordinate.
  if (hasUV) {
    const bool swapped = torus.HasReversedOrientation();
    a = std::min(a, swapped ? uvBox.m_min.m_dY : uvBox.m_min.m_dX);
    b = std::max(b, swapped ? uvBox.m_max.m_dY : uvBox.m_max.m_dX);
  }
  // 9. At most a quarter turn.
  if (std::max(b - a, 0.0) * scale > kHalfPi) return 0;
  // 10. The candidate, with the whole range of the other parameter.
  const QmgDomain s = torus.GetDomain();
  out = torus.HasReversedOrientation() ? QmgDomain(s.m_min.m_dX, a, s.m_max.m_dX, b)
                                       : QmgDomain(a, s.m_min.m_dY, b, s.m_max.m_dY);
  // The torus's domain is the enclosing one here. A range carried past the domain's end by the
  // seam handling fails this test and is left to the general computation.
  return td::IsDomainInside(s, out) ? kQmToolChanged : 0;
}

}  // namespace QmTrimmingTools
