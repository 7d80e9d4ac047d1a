/*
 * Finds the first co-edge of the face's first loop whose direction on the surface can be
 * determined, and turns that into a 0 or 1 byte. Decide tries the UV curve, then a circle's axis,
 * then the edge tangent, and returns false when its chosen test cannot be evaluated, which moves
 * the search on to the next co-edge.
 */
#include "serialization/compressedbrep/QmVJIsoTorusDirection.h"

#include <cmath>

#include "core/QmCstPtr.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "qmkgeom/QmgVector2d.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {
constexpr double kEvaluationTolerance = 5e-9;
constexpr uint32_t kBlendKind = 15039;

// One co-edge's decision.
bool Decide(const QmCoEdge& coEdge, const QmgSurface& surface, bool& d) {
  const uint32_t kind = surface.GetType();
  const bool reversed = surface.HasReversedOrientation();
  if (const QmgCurve* uv = coEdge.GetUVCurve()) {
    QmgVector3d out[2];
    if (uv->Evaluate(0.0, kEvaluationTolerance, 1, out) != 0) return false;
    const double du = std::fabs(out[1].m_dX), dv = std::fabs(out[1].m_dY);
    // The reversed case is the exact negation, ties included: du = dv gives false normally and
    // true when reversed.
    d = kind == kQmgTypeTorus && reversed ? du <= dv : dv < du;
    return true;
  }
  QmCstPtr<QmgCurve> curve;
  coEdge.GetEdgeCurve(curve);
  if (curve.Get() == nullptr) return false;
  if (curve->GetType() == kQmgTypeCircle && kind == kQmgTypeTorus) {
    const QmgVector3d ac = curve->GetPlacement().m_zAxis, at = surface.GetPlacement().m_zAxis;
    if (ac.SquaredLength() <= 1e-24 || at.SquaredLength() <= 1e-24) return false;
    // The division makes this the cosine between the axes, whatever their lengths. True means the
    // edge circle runs round the torus axis.
    d = std::fabs(ac.Dot(at)) / std::sqrt(ac.SquaredLength() * at.SquaredLength()) > 0.707;
    return true;
  }
  QmgVector3d pt[2];
  if (curve->Evaluate(0.0, kEvaluationTolerance, 1, pt) != 0) return false;
  const double tolerance = coEdge.GetEdgeTolerance();
  QmgSurfacePointResult projection;
  if (surface.ProjectPointGlobal(pt[0], &tolerance, &projection) != 0) return false;
  QmgVector3d partials[4];
  const double evaluation = kEvaluationTolerance;
  if (surface.EvaluateDerivatives(QmgVector2d(projection.m_dU, projection.m_dV), 1, &evaluation, partials) != 0)
    return false;
  const QmgVector3d& su = partials[2];
  const QmgVector3d& sv = partials[1];
  // T = a Su + b Sv in the least-squares sense.
  const double uu = su.Dot(su), uv2 = su.Dot(sv), vv = sv.Dot(sv);
  // The determinant vanishes when the partials are parallel or one is zero, and then the tangent
  // has no unique split.
  const double det = uu * vv - uv2 * uv2;
  if (!(std::fabs(det) > 1e-24)) return false;
  const double tu = pt[1].Dot(su), tv = pt[1].Dot(sv);
  // Cramer's rule on the normal equations. For su = (2, 0, 0), sv = (0, 1, 0) and tangent (4, 1,
  // 0), det is 4, a is 2 and b is 1, so d is true.
  const double a = (tu * vv - tv * uv2) / det, b = (tv * uu - tu * uv2) / det;
  d = std::fabs(b) < std::fabs(a);
  if (kind != kQmgTypeBSplineSurface && reversed) d = !d;
  return true;
}
}  // namespace

bool ComputeVJIsoTorusDirection(const QmFace& face, uint8_t& direction) {
  const QmgSurface* surface = face.GetSurface();
  if (surface == nullptr || (surface->GetType() != kQmgTypeTorus && surface->GetType() != kBlendKind)) return false;
  const QmLoop* loop = face.GetLoop(0);
  if (loop == nullptr) return false;
  for (uint32_t i = 0; i < loop->GetCoEdgeCount(); ++i) {
    const QmCoEdge* coEdge = loop->GetCoEdge(i);
    bool d = false;
    if (coEdge == nullptr || !Decide(*coEdge, *surface, d)) continue;
    // Neighbouring sides are taken to follow alternate parameters, so d = false at position 1
    // gives the same byte, 1, as d = true at position 0. Skipped co-edges still count towards the
    // position.
    direction = (i % 2 == 0) == d ? 1 : 0;
    return true;
  }
  return false;
}
