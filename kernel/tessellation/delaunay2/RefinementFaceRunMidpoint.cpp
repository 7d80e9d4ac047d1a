// Where a boundary split of a refinement face puts its point. The point
// comes from the edge's own curve: the 3D curve at the middle of the curve
// parameters of the segment's two ends (or, at a sharp corner, nearest the
// guide point that gives the piece next to the corner the length of the
// neighbouring segment), and its parameter is that point projected onto
// the surface, the parameter curve's point serving as the first guess. So
// the new boundary point lies on the edge in 3D (the neighbour face meets
// it through the shared edge tessellation) and, within the edge's
// tolerance, on the co-edge's parameter curve.
//
// A parameter off the straight segment is only used when the vertex there
// keeps every triangle beside the segment positive in the parameter plane
// (KeepsTrianglesBesideEdge); otherwise the caller does not split.
#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgCurveOnSurface.h"
#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgCurvePointResult.h"
#include "qmkgeom/QmgInterval.h"
#include "tessellation/delaunay2/DelaunayPredicates.h"
#include "tessellation/delaunay2/RefinementFaceRun.h"

namespace qmdelaunay {
namespace {

double Sq(const QmgVector3d& a, const QmgVector3d& b) { return (a - b).SquaredLength(); }

bool Finite(const QmgVector3d& p) { return std::isfinite(p.m_dX) && std::isfinite(p.m_dY) && std::isfinite(p.m_dZ); }

// The parameter of the point's nearest foot on the curve within the range.
bool Foot(const QmgCurve& curve, const QmgInterval& range, const QmgVector3d& point, double& t) {
  const double precision = 1e-9;
  QmgArray<QmgCurvePointResult> feet;
  if (curve.ProjectPoint(&range, point, true, nullptr, &precision, 0, &feet) != 0 || feet.Count() == 0) return false;
  t = feet[0].m_dParameter;
  return std::isfinite(t);
}

// The middle of two curve parameters; across the curve's closure (brought
// back into the range) when the two lie more than half the range apart on
// a curve that closes.
double MiddleParameter(double t1, double t2, const QmgInterval& range, bool closes) {
  const double length = std::max(0.0, range.m_dMax - range.m_dMin);
  double t = 0.5 * (t1 + t2);
  if (closes && std::fabs(t1 - t2) > 0.5 * length) {
    t += 0.5 * length;
    if (t > range.m_dMax) t -= length;
  }
  return t;
}

}  // namespace

const QmgCurve* RefinementFaceRun::CurveOnSurface(const RefinementCoEdgeUse& use) {
  if (use.m_pUVCurve == nullptr) return nullptr;
  const auto found = m_curvesOnSurface.find(use.m_pUVCurve);
  if (found != m_curvesOnSurface.end()) return found->second.Get();
  QmgCountedPtr<QmgCurve>& curve = m_curvesOnSurface[use.m_pUVCurve];
  // The curve holds its surface: a copy owned by this run, so that the
  // face's own surface (shared with other faces and threads) is never
  // referenced from here.
  if (!m_surfaceCopy && m_face.m_pSurface->Clone(&m_surfaceCopy) != 0) m_surfaceCopy = QmgCountedPtr<QmgSurface>();
  if (m_surfaceCopy && QmKGeomCombineCountedGeometries(m_surfaceCopy.Get(), use.m_pUVCurve, &curve) != 0)
    curve = QmgCountedPtr<QmgCurve>();
  return curve.Get();
}

bool RefinementFaceRun::ProjectBoundaryMidpoint(const RefinementCoEdgeUse& use, const DelaunayVertex* a,
                                                const DelaunayVertex* b, QmgVector2d& uv, QmgVector3d& point,
                                                const QmgVector3d* guide) {
  const QmgSurface& surface = *m_face.m_pSurface;
  const QmgVector3d pa = Point(a), pb = Point(b), middle = (pa + pb) * 0.5;
  // A point of the curve farther than the segment's length from the
  // segment's middle is not the piece of the curve the segment stands for
  // (a foot at the wrong end of a closed curve, another sheet).
  const double reach = Sq(pa, pb);
  auto near = [&](const QmgVector3d& model) { return Finite(model) && Sq(model * m_dScale, middle) <= reach; };
  // A parameter at its copy nearest the proposed one (the surface gives
  // its own period, the face may lie one period on).
  const QmgVector2d proposed = uv;
  auto nearProposed = [&](QmgVector2d q) {
    for (int axis = 0; axis < 2; ++axis) {
      const bool inU = axis == 0;
      if (!surface.IsPeriodic(inU)) continue;
      const double period = surface.GetPeriod(inU);
      if (!(period > 0.0) || !std::isfinite(period)) continue;
      double& x = inU ? q.m_dX : q.m_dY;
      const double k = std::floor(((inU ? proposed.m_dX : proposed.m_dY) - x) / period + 0.5);
      if (std::fabs(k) < 1e6) x += k * period;
    }
    return q;
  };
  // Whether the co-edge is its loop's only one (a closed edge forming the
  // whole loop).
  bool alone = false;
  for (const auto& loop : m_face.m_loops) alone = alone || (loop.size() == 1 && &loop[0] == &use);
  auto closes = [&](const QmgCurve& curve, const QmgInterval& range) {
    if (alone) return true;
    QmgVector3d s, e;
    return curve.EvaluatePoint(range.m_dMin, &s) == 0 && curve.EvaluatePoint(range.m_dMax, &e) == 0 &&
           Sq(s * m_dScale, e * m_dScale) < m_dMinLength * m_dMinLength;
  };

  // The parameter curve's point between the ends' parameters: the first
  // guess of the parameter (the answer when the edge has no 3D curve).
  QmgVector2d guess = proposed;
  QmgVector3d onSurface = point;
  bool fromParameterCurve = false;
  const QmgCurve* uvCurve = use.m_pUVCurve;
  if (guide == nullptr && uvCurve != nullptr) {
    const QmgInterval range = uvCurve->GetInterval();
    const QmgVector2d ua = Unscaled(a);
    double q[2];
    m_mesh.NearCopy(b, a->UV(), q);
    const QmgVector2d ub(q[0] / m_mesh.stScaleU, q[1] / m_mesh.stScaleV);
    double ta = 0.0, tb = 0.0;
    QmgVector3d c, s;
    if (!range.IsEmpty() && Foot(*uvCurve, range, QmgVector3d(ua.m_dX, ua.m_dY, 0.0), ta) &&
        Foot(*uvCurve, range, QmgVector3d(ub.m_dX, ub.m_dY, 0.0), tb) &&
        uvCurve->EvaluatePoint(MiddleParameter(ta, tb, range, closes(*uvCurve, range)), &c) == 0 &&
        std::isfinite(c.m_dX) && std::isfinite(c.m_dY) && surface.Evaluate(QmgVector2d(c.m_dX, c.m_dY), &s) == 0 &&
        near(s)) {
      guess = nearProposed(QmgVector2d(c.m_dX, c.m_dY));
      onSurface = s * m_dScale;
      fromParameterCurve = true;
    }
  }

  // The 3D curve (at a corner with a parameter curve: the parameter curve
  // on the surface) gives the point; its projection the parameter.
  const RefinementEdgeTessellation& tess = *use.m_pEdge;
  const QmgCurve* curve = tess.m_pCurve;
  QmgInterval range(tess.m_dCurveStart, tess.m_dCurveEnd);
  if (guide != nullptr && uvCurve != nullptr) {
    if (const QmgCurve* lifted = CurveOnSurface(use); lifted != nullptr) {
      curve = lifted;
      range = lifted->GetInterval();
    }
  }
  if (curve == nullptr || range.IsEmpty()) {
    if (!fromParameterCurve) return false;
    uv = guess;
    point = onSurface;
    return true;
  }
  double t = 0.0;
  if (guide == nullptr) {
    double ta = 0.0, tb = 0.0;
    if (!Foot(*curve, range, pa * (1.0 / m_dScale), ta) || !Foot(*curve, range, pb * (1.0 / m_dScale), tb))
      return false;
    t = MiddleParameter(ta, tb, range, closes(*curve, range));
  } else if (!Foot(*curve, range, *guide * (1.0 / m_dScale), t)) {
    return false;
  }
  QmgVector3d c;
  if (curve->EvaluatePoint(t, &c) != 0 || !near(c)) return false;
  QmgVector2d projected;
  QmgVector3d foot;
  if (!ProjectOntoSurface(c * m_dScale, guess, projected, foot)) return false;
  uv = nearProposed(projected);
  point = c * m_dScale;
  return true;
}

bool RefinementFaceRun::KeepsTrianglesBesideEdge(const OrientedTriangle& edge, double u, double v) const {
  // The four triangles an insertion on the edge makes: (p, dest, apex),
  // (p, apex, org) on this side, (p, org, far), (p, far, dest) across
  // (none across a hull edge), with p at its copy nearest the edge's
  // middle, as the insertion places it.
  double org[2], dest[2], apex[2], far[2];
  const bool hull = m_mesh.IsDummy(DelaunayMesh::Sym(edge).tri);
  if (hull) {
    m_mesh.OrgUV(edge, org);
    m_mesh.DestUV(edge, dest);
    m_mesh.ApexUV(edge, apex);
  } else {
    m_mesh.QuadInFrame(edge, org, dest, apex, far);
  }
  DelaunayVertex probe;
  probe.u = u;
  probe.v = v;
  const double centre[2] = {0.5 * (org[0] + dest[0]), 0.5 * (org[1] + dest[1])};
  double p[2];
  m_mesh.NearCopy(&probe, centre, p);
  if (!std::isfinite(p[0]) || !std::isfinite(p[1])) return false;
  if (!(Orientation2d(p, dest, apex) > 0.0) || !(Orientation2d(p, apex, org) > 0.0)) return false;
  return hull || (Orientation2d(p, org, far) > 0.0 && Orientation2d(p, far, dest) > 0.0);
}

}  // namespace qmdelaunay
