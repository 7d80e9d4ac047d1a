#pragma once
// Exact rational quadratic form of conic arcs, shared by the circle,
// ellipse and hyperbola conversions: pieces of at most a quarter turn
// (circles) or of half-width at most 1 (hyperbolas), the knots spread
// evenly over the curve's interval.
#include <cmath>
#include <cstdint>
#include <utility>

#include "qmkgeom/QmgArray.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurve.h"

namespace qmg_curve {

// Builds the B-spline of the curve over [t0, t1] from the local unit form:
// hyperbolic false: (cos s, sin s); true: (cosh s, sinh s); each local
// point (x, y) becomes curve.PlacePoint((ax x, ay y, 0)).
inline uint32_t BuildConicBSpline(const QmgCurve& curve, double ax, double ay, bool hyperbolic, double t0, double t1,
                                  QmgCountedPtr<QmgBSplineCurve>* out) {
  const double s0 = curve.ToOwn(t0);
  const double s1 = curve.ToOwn(t1);
  const double sweep = s1 - s0;
  const double maxPiece = hyperbolic ? 2.0 : 1.5707963267948966;
  // The piece count is checked as a double: a sweep of many periods must
  // not reach the integer conversion.
  const double wanted = std::ceil(std::fabs(sweep) / maxPiece - 1e-12);
  if (!(wanted <= 1000.0)) return 200;
  uint32_t pieces = static_cast<uint32_t>(wanted);
  if (pieces == 0) pieces = 1;
  const uint32_t count = 2 * pieces + 1;
  QmgArray<QmgVector3d> points;
  QmgArray<double> weights;
  QmgArray<double> knots;
  if (!points.SetSize(count) || !weights.SetSize(count) || !knots.SetSize(count + 3)) return 200;
  const double h = 0.5 * sweep / pieces;
  const double wMid = hyperbolic ? std::cosh(h) : std::cos(h);
  auto local = [&](double x, double y) { return curve.PlacePoint(QmgVector3d(ax * x, ay * y, 0.0)); };
  for (uint32_t i = 0; i <= pieces; ++i) {
    double s = s0 + sweep * static_cast<double>(i) / pieces;
    if (i == pieces) s = s1;
    double x = hyperbolic ? std::cosh(s) : std::cos(s);
    double y = hyperbolic ? std::sinh(s) : std::sin(s);
    points[2 * i] = local(x, y);
    weights[2 * i] = 1.0;
    if (i < pieces) {
      double m = s + h;
      double xm = (hyperbolic ? std::cosh(m) : std::cos(m)) / wMid;
      double ym = (hyperbolic ? std::sinh(m) : std::sin(m)) / wMid;
      points[2 * i + 1] = local(xm, ym);
      weights[2 * i + 1] = wMid;
    }
  }
  for (uint32_t k = 0; k < 3; ++k) {
    knots[k] = t0;
    knots[count + k] = t1;
  }
  for (uint32_t i = 1; i < pieces; ++i) {
    double t = t0 + (t1 - t0) * static_cast<double>(i) / pieces;
    knots[1 + 2 * i] = t;
    knots[2 + 2 * i] = t;
  }
  return QmgBSplineCurve::CreateWithFullKnots(points.Data(), count, weights.Data(), knots.Data(), knots.Count(), 2,
                                              curve.GetDimension(), out);
}

// Writes the exact B-spline form of a conic in its place (for kinds whose
// own record readers disagree on): the conic's base information,
// additional data and extend info go with it. false when there is no such
// form or on a write error.
inline bool WriteAsBSpline(QmgSerialization& writer, const QmgCurve& conic, QmgCountedPtr<QmgBSplineCurve>& form) {
  if (!form) return false;
  form->QmgObjectWithAdditionalData::operator=(conic);
  form->m_uiExtendInfo = conic.m_uiExtendInfo;
  return form->SerializePRC(writer);
}

// The exact box of an elliptic arc over [t0, t1]: the curve is
// O + U cos s + V sin s with U and V the placed semi-axes, so each
// coordinate reaches its extremes at the ends or where its derivative
// vanishes, at atan2(V, U) + k pi.
inline uint32_t ComputeEllipticArcBox(const QmgCurve& curve, double ax, double ay, double t0, double t1, QmgBox* box) {
  double s0 = curve.ToOwn(t0);
  double s1 = curve.ToOwn(t1);
  if (s0 > s1) std::swap(s0, s1);
  if (!std::isfinite(s0) || !std::isfinite(s1)) return 200;
  const QmgVector3d o = curve.PlacePoint(QmgVector3d(0.0, 0.0, 0.0));
  const QmgVector3d u = curve.PlacePoint(QmgVector3d(ax, 0.0, 0.0)) - o;
  const QmgVector3d v = curve.PlacePoint(QmgVector3d(0.0, ay, 0.0)) - o;
  auto at = [&](double s) { return o + u * std::cos(s) + v * std::sin(s); };
  box->SetEmpty();
  box->Extend(at(s0));
  box->Extend(at(s1));
  const double pi = 3.14159265358979323846;
  const double us[3] = {u.m_dX, u.m_dY, u.m_dZ}, vs[3] = {v.m_dX, v.m_dY, v.m_dZ};
  for (int k = 0; k < 3; ++k) {
    if (us[k] == 0.0 && vs[k] == 0.0) continue;
    const double phase = std::atan2(vs[k], us[k]);
    // The first critical angle at or after s0; at most three more fit in a
    // full turn.
    double s = phase + pi * std::ceil((s0 - phase) / pi);
    for (int n = 0; n < 4 && s <= s1; ++n, s += pi) box->Extend(at(s));
  }
  if (curve.GetDimension() == 2) box->m_min.m_dZ = box->m_max.m_dZ = 0.0;
  return 0;
}

}  // namespace qmg_curve
