#include "geomlib/solvers/GxCommonNormalTests.h"

#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"

namespace {

bool Perpendicular(const GxVector3d& d, const GxVector3d& direction) {
  const double length = direction.Length();
  if (!(length > 1e-12)) return true;
  const double limit = (std::max({std::fabs(d.x), std::fabs(d.y), std::fabs(d.z)}) + 1.0) * 1e-9;
  return std::fabs(Dot(d, direction)) / length <= limit;
}

// The point and the partials Su, Sv.
bool SurfaceAt(const GxSurface& s, double u, double v, GxVector3d out[3]) {
  GxVector3d d[4];
  if (s.Evaluate(u, v, 1, 1, 1, 1, 1, d) != kGxSuccess) return false;
  out[0] = d[0], out[1] = d[2], out[2] = d[1];
  return true;
}

bool PositiveDefinite(double h[4][4], int n);

// The point and the partials to order 2 at (u, v) from one evaluation:
// raw, the point, Su and Sv as evaluated (as SurfaceAt gives them: the
// point and the first partials do not depend on the order asked);
// second, the point, Su, Sv, Suv, Suu and Svv as EvaluateSecondDerivatives
// gives them, which evaluates again only to repair a vanishing partial.
bool SurfaceToSecondOrder(const GxSurface& s, double u, double v, GxVector3d raw[3], GxVector3d second[6]) {
  GxVector3d d[9];
  if (s.Evaluate(u, v, 2, 2, 1, 1, 0, d) != kGxSuccess) return false;
  raw[0] = d[0], raw[1] = d[3], raw[2] = d[1];
  if (d[3].SquaredLength() < 1e-24 || d[1].SquaredLength() < 1e-24)
    return s.EvaluateSecondDerivatives(u, v, 1, 1, &second[0], &second[1], &second[2], &second[3], &second[4],
                                       &second[5]) == kGxSuccess;
  second[0] = d[0], second[1] = d[3], second[2] = d[1], second[3] = d[4], second[4] = d[6], second[5] = d[2];
  return true;
}

// Half the Hessian of |P(u1, v1) - Q(u2, v2)|^2 positive definite, from
// the point and partials to order 2 of either surface.
bool SurfaceSurfaceHessianDefinite(const GxVector3d p[6], const GxVector3d q[6]) {
  const GxVector3d &P = p[0], &Pu = p[1], &Pv = p[2], &Puv = p[3], &Puu = p[4], &Pvv = p[5];
  const GxVector3d &Q = q[0], &Qu = q[1], &Qv = q[2], &Quv = q[3], &Quu = q[4], &Qvv = q[5];
  const GxVector3d d = P - Q;
  double h[4][4] = {{Dot(Pu, Pu) + Dot(d, Puu), Dot(Pu, Pv) + Dot(d, Puv), -Dot(Pu, Qu), -Dot(Pu, Qv)},
                    {0.0, Dot(Pv, Pv) + Dot(d, Pvv), -Dot(Pv, Qu), -Dot(Pv, Qv)},
                    {0.0, 0.0, Dot(Qu, Qu) - Dot(d, Quu), Dot(Qu, Qv) - Dot(d, Quv)},
                    {0.0, 0.0, 0.0, Dot(Qv, Qv) - Dot(d, Qvv)}};
  return PositiveDefinite(h, 4);
}

// Half the Hessian of |C(t) - S(u, v)|^2 positive definite, from the
// surface's point and partials to order 2 and the curve's to order 2.
bool CurveSurfaceHessianDefinite(const GxVector3d s[6], const GxVector3d c[3]) {
  const GxVector3d &S = s[0], &Su = s[1], &Sv = s[2], &Suv = s[3], &Suu = s[4], &Svv = s[5];
  const GxVector3d d = c[0] - S;
  double h[4][4] = {{Dot(c[1], c[1]) + Dot(d, c[2]), -Dot(c[1], Su), -Dot(c[1], Sv), 0.0},
                    {0.0, Dot(Su, Su) - Dot(d, Suu), Dot(Su, Sv) - Dot(d, Suv), 0.0},
                    {0.0, 0.0, Dot(Sv, Sv) - Dot(d, Svv), 0.0},
                    {0.0, 0.0, 0.0, 0.0}};
  return PositiveDefinite(h, 3);
}

// Whether the symmetric n x n matrix (its upper triangle given) is
// positive definite: every pivot of Cholesky's steps above 1e-9 times the
// largest diagonal term.
bool PositiveDefinite(double h[4][4], int n) {
  double scale = 0.0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < i; ++j) h[i][j] = h[j][i];
    scale = std::max(scale, std::fabs(h[i][i]));
  }
  if (!(scale > 0.0) || !std::isfinite(scale)) return false;
  for (int k = 0; k < n; ++k) {
    if (!(h[k][k] > 1e-9 * scale)) return false;
    for (int i = k + 1; i < n; ++i) {
      const double f = h[i][k] / h[k][k];
      for (int j = k + 1; j < n; ++j) h[i][j] -= f * h[k][j];
    }
  }
  return true;
}

}  // namespace

bool GxIsCurveSurfaceCriticalPoint(const GxSurface& surface, double u, double v, const GxCurve& curve, double t) {
  GxVector3d s[3], c[2];
  if (!SurfaceAt(surface, u, v, s) || curve.Evaluate(t, 1, true, c) != kGxSuccess) return false;
  const GxVector3d d = s[0] - c[0];
  return Perpendicular(d, s[1]) && Perpendicular(d, s[2]) && Perpendicular(d, c[1]);
}

bool GxIsSurfaceSurfaceCriticalPoint(const GxSurface& first, double u1, double v1, const GxSurface& second, double u2,
                                     double v2) {
  GxVector3d a[3], b[3];
  if (!SurfaceAt(first, u1, v1, a) || !SurfaceAt(second, u2, v2, b)) return false;
  const GxVector3d d = a[0] - b[0];
  return Perpendicular(d, a[1]) && Perpendicular(d, a[2]) && Perpendicular(d, b[1]) && Perpendicular(d, b[2]);
}

bool GxIsSurfaceSurfaceStrictMinimum(const GxSurface& first, double u1, double v1, const GxSurface& second, double u2,
                                     double v2) {
  GxVector3d p[6], q[6];
  if (first.EvaluateSecondDerivatives(u1, v1, 1, 1, &p[0], &p[1], &p[2], &p[3], &p[4], &p[5]) != kGxSuccess ||
      second.EvaluateSecondDerivatives(u2, v2, 1, 1, &q[0], &q[1], &q[2], &q[3], &q[4], &q[5]) != kGxSuccess)
    return false;
  return SurfaceSurfaceHessianDefinite(p, q);
}

bool GxIsCurveSurfaceStrictMinimum(const GxSurface& surface, double u, double v, const GxCurve& curve, double t) {
  GxVector3d s[6], c[3];
  if (surface.EvaluateSecondDerivatives(u, v, 1, 1, &s[0], &s[1], &s[2], &s[3], &s[4], &s[5]) != kGxSuccess ||
      curve.Evaluate(t, 2, true, c) != kGxSuccess)
    return false;
  return CurveSurfaceHessianDefinite(s, c);
}

bool GxIsSurfaceSurfaceStrictMinimalNormal(const GxSurface& first, double u1, double v1, const GxSurface& second,
                                           double u2, double v2) {
  GxVector3d a[3], b[3], p[6], q[6];
  if (!SurfaceToSecondOrder(first, u1, v1, a, p) || !SurfaceToSecondOrder(second, u2, v2, b, q)) return false;
  const GxVector3d d = a[0] - b[0];
  return Perpendicular(d, a[1]) && Perpendicular(d, a[2]) && Perpendicular(d, b[1]) && Perpendicular(d, b[2]) &&
         SurfaceSurfaceHessianDefinite(p, q);
}

bool GxIsCurveSurfaceStrictMinimalNormal(const GxSurface& surface, double u, double v, const GxCurve& curve,
                                         double t) {
  // The curve's point and tangent do not depend on the order asked either.
  GxVector3d s[3], second[6], c[3];
  if (!SurfaceToSecondOrder(surface, u, v, s, second) || curve.Evaluate(t, 2, true, c) != kGxSuccess) return false;
  const GxVector3d d = s[0] - c[0];
  return Perpendicular(d, s[1]) && Perpendicular(d, s[2]) && Perpendicular(d, c[1]) &&
         CurveSurfaceHessianDefinite(second, c);
}
