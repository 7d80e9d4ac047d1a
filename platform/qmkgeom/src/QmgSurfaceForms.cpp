/*
 * Builds exact B-spline surfaces from rational curves and carries them into a source surface's
 * parameters. UnitArc and Segment make clamped curves, and Revolve, Extrude and Rule combine
 * curves into a net whose outer index is s, which MakeNet turns into a surface. Up to there points
 * are Cartesian with separate weights, whereas Finish edits stored coefficients that are already
 * multiplied by their weights. Finish works on a net in own parameters, the kind of ranges
 * OwnRanges computes from a domain.
 */
#include "QmgSurfaceForms.h"

#include <algorithm>
#include <cmath>

#define QMG_SOURCE_NAME "QmgSurfaceForms.cpp"
#include "QmgSurfaceUtil.h"

namespace qmg_surface {

// Uses one quadratic piece per quarter turn or less. Each middle control point lies where the end
// tangents meet, at radius 1 / w with weight w = cos(delta / 2). From 0 to pi / 2 this gives n =
// 1, w = 0.7071 and the points (1, 0), (1, 1), (0, 1).
bool UnitArc(double a0, double a1, RationalCurve* out) {
  if (!(a1 > a0) || !(a1 - a0 <= kMostArcTurns * kTwoPi)) return false;
  // The small subtraction stops rounding from adding a piece: a full turn computed as 4.0000000001
  // quarters stays at 4. A minute arc can then come to 0, hence the minimum below.
  int n = static_cast<int>(std::ceil((a1 - a0) / (kPi / 2.0) - 1e-9));
  if (n < 1) n = 1;
  double delta = (a1 - a0) / n;
  double w = std::cos(delta / 2.0);
  out->degree = 2;
  out->knots.SetSize(0);
  out->points.SetSize(0);
  out->weights.SetSize(0);
  for (int k = 0; k < 3; ++k) out->knots.Append(a0);
  // Inner knots are double, so neighbouring pieces share an end point. A full turn has 3 + 6 + 3 =
  // 12 knots for 9 points of degree 2.
  for (int i = 1; i < n; ++i) {
    out->knots.Append(a0 + delta * i);
    out->knots.Append(a0 + delta * i);
  }
  for (int k = 0; k < 3; ++k) out->knots.Append(a1);
  for (int i = 0; i < n; ++i) {
    double th = a0 + delta * i, tm = th + delta / 2.0;
    if (i == 0) {
      out->points.Append(QmgVector3d(std::cos(th), std::sin(th), 0.0));
      out->weights.Append(1.0);
    }
    out->points.Append(QmgVector3d(std::cos(tm) / w, std::sin(tm) / w, 0.0));
    out->weights.Append(w);
    // The last end is taken from a1 itself, not from the sum, so that it agrees with the last
    // knot.
    double te = i == n - 1 ? a1 : th + delta;
    out->points.Append(QmgVector3d(std::cos(te), std::sin(te), 0.0));
    out->weights.Append(1.0);
  }
  // An Append that failed shows up as a short count.
  return out->points.Count() == static_cast<uint32_t>(2 * n + 1);
}

bool Segment(const QmgVector3d& p0, const QmgVector3d& p1, double t0, double t1, RationalCurve* out) {
  if (!(t1 > t0)) return false;
  out->degree = 1;
  out->knots.SetSize(0);
  out->points.SetSize(0);
  out->weights.SetSize(0);
  out->knots.Append(t0);
  out->knots.Append(t0);
  out->knots.Append(t1);
  out->knots.Append(t1);
  out->points.Append(p0);
  out->points.Append(p1);
  out->weights.Append(1.0);
  out->weights.Append(1.0);
  return out->knots.Count() == 4;
}

namespace {

// The net's size follows from the knots, so points and weights must hold ns * nt entries with t
// running fastest. Weights that are all exactly 1 are left out, which gives a non-rational
// surface.
uint32_t MakeNet(uint32_t degS, const QmgArray<double>& knotsS, uint32_t degT, const QmgArray<double>& knotsT,
                 const QmgArray<QmgVector3d>& points, const QmgArray<double>& weights,
                 QmgCountedPtr<QmgBSplineSurface>* own) {
  uint32_t ns = knotsS.Count() - degS - 1, nt = knotsT.Count() - degT - 1;
  bool rational = false;
  for (uint32_t k = 0; k < weights.Count(); ++k)
    if (weights[k] != 1.0) rational = true;
  return QmgBSplineSurface::CreateWithFullKnots(degS, degT, ns, nt, knotsS.Data(), knotsT.Data(), points.Data(),
                                                rational ? weights.Data() : nullptr, own);
}

}  // namespace

uint32_t Revolve(double s0, double s1, const RationalCurve& profile, QmgCountedPtr<QmgBSplineSurface>* own) {
  RationalCurve arc;
  if (!UnitArc(s0, s1, &arc)) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgArray<QmgVector3d> pts;
  QmgArray<double> ws;
  for (uint32_t i = 0; i < arc.points.Count(); ++i)
    for (uint32_t j = 0; j < profile.points.Count(); ++j) {
      const QmgVector3d& q = profile.points[j];
      const QmgVector3d& c = arc.points[i];
      // Rotation of q about z by the arc point (cos, sin), scaled as the
      // arc's control point.
      pts.Append(QmgVector3d(c.m_dX * q.m_dX - c.m_dY * q.m_dY, c.m_dY * q.m_dX + c.m_dX * q.m_dY, q.m_dZ));
      // Weights multiply as in any tensor product, while the point stays Cartesian: profile point
      // (r, 0, z) with arc point (1, 1) gives (r, r, z), its height unscaled.
      ws.Append(arc.weights[i] * profile.weights[j]);
    }
  if (pts.Count() != arc.points.Count() * profile.points.Count()) return QMG_FAIL(kQmgSurfaceBadArgument);
  return MakeNet(2, arc.knots, profile.degree, profile.knots, pts, ws, own);
}

uint32_t Extrude(const RationalCurve& curve, const QmgVector3d& v, double t0, double t1,
                 QmgCountedPtr<QmgBSplineSurface>* own) {
  RationalCurve line;
  // Only the knots of this segment are used, so its points can both be the origin.
  if (!Segment(QmgVector3d(), QmgVector3d(), t0, t1, &line)) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgArray<QmgVector3d> pts;
  QmgArray<double> ws;
  for (uint32_t i = 0; i < curve.points.Count(); ++i) {
    // Offsets at the range's ends make the offset at t exactly t * v: over [2, 5] they are 2v and
    // 5v, and t = 3 gives 3v. Equal weights on both points keep this linear in t.
    pts.Append(curve.points[i] + v * t0);
    pts.Append(curve.points[i] + v * t1);
    ws.Append(curve.weights[i]);
    ws.Append(curve.weights[i]);
  }
  return MakeNet(curve.degree, curve.knots, 1, line.knots, pts, ws, own);
}

uint32_t Rule(const RationalCurve& first, const RationalCurve& second, double t0, double t1,
              QmgCountedPtr<QmgBSplineSurface>* own) {
  // Knots are compared exactly, and a mismatch is refused rather than repaired; MakeCompatible is
  // what gives two curves one structure.
  if (first.degree != second.degree || !(first.knots == second.knots) ||
      first.points.Count() != second.points.Count())
    return QMG_FAIL(kQmgSurfaceNotAvailable);
  // Equal weights pairwise keep the ruling straight.
  for (uint32_t i = 0; i < first.weights.Count(); ++i)
    if (first.weights[i] != second.weights[i]) return QMG_FAIL(kQmgSurfaceNotAvailable);
  RationalCurve line;
  if (!Segment(QmgVector3d(), QmgVector3d(), t0, t1, &line)) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgArray<QmgVector3d> pts;
  QmgArray<double> ws;
  for (uint32_t i = 0; i < first.points.Count(); ++i) {
    pts.Append(first.points[i]);
    pts.Append(second.points[i]);
    ws.Append(first.weights[i]);
    ws.Append(first.weights[i]);
  }
  return MakeNet(first.degree, first.knots, 1, line.knots, pts, ws, own);
}

// Maps two opposite corners and sorts the results, as a map may run backwards: own values 5 and 2
// give the range [2, 5].
void OwnRanges(const QmgSurface& source, const QmgDomain& domain, double* s0, double* s1, double* t0, double* t1) {
  double a, b, c, d;
  source.ToOwn(domain.m_min.m_dX, domain.m_min.m_dY, &a, &b);
  source.ToOwn(domain.m_max.m_dX, domain.m_max.m_dY, &c, &d);
  *s0 = std::min(a, c);
  *s1 = std::max(a, c);
  *t0 = std::min(b, d);
  *t1 = std::max(b, d);
}

// Changes the net behind own in place, so the caller's net is no longer in own parameters
// afterwards.
uint32_t Finish(const QmgSurface& source, const QmgDomain& domain, bool place, QmgCountedPtr<QmgBSplineSurface> own,
                QmgCountedPtr<QmgBSplineSurface>* out) {
  QmgBSplineSurface& s = *own;
  if (place) {
    uint32_t stride = s.Stride();
    for (uint32_t k = 0; k < s.m_uiCount[0] * s.m_uiCount[1]; ++k) {
      double* c = &s.m_coefficients[k * stride];
      double w = s.m_bRational ? c[3] : 1.0;
      // Placement applies to the true point, so the weight is divided out and put back: x stored
      // as 1 with w = 0.5 is 2, and if placed at 3 it is stored as 1.5.
      QmgVector3d p = source.PlacePoint(QmgVector3d(c[0] / w, c[1] / w, c[2] / w));
      c[0] = p.m_dX * w;
      c[1] = p.m_dY * w;
      c[2] = p.m_dZ * w;
    }
  }
  // The source's maps over the net's own ranges, then its domain.
  for (int k = 0; k < 2; ++k) {
    // Cloned because the intervals are changed below, which must not reach the source's maps. A
    // missing map and a failed clone end alike.
    QmgParam1d* m = source.m_map[k] ? source.m_map[k]->Clone() : nullptr;
    if (m == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
    s.m_map[k] = m;
  }
  s.m_bSwapped = source.m_bSwapped;
  s.m_map[0]->SetInterval(QmgInterval(domain.m_min.m_dX, domain.m_max.m_dX));
  s.m_map[1]->SetInterval(QmgInterval(domain.m_min.m_dY, domain.m_max.m_dY));
  return s.MakeCanonical(out);
}

}  // namespace qmg_surface
