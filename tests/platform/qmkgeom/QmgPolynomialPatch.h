#pragma once
// A B-spline surface with interior knots that is one polynomial over any
// box: S(u, v) = (u, v, 0.05 u^2 v - 0.02 v^3 + 0.3 u), of degree 2 in u
// and 3 in v. Its control points are the blossoms of S at the knots, so
// the same surface can be made over any range without evaluating another
// B-spline: the reference for a surface continued past its knots.
#include <array>
#include <vector>

#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector3d.h"

namespace qmgpatchtest {

inline QmgVector3d PatchPoint(double u, double v) {
  return QmgVector3d(u, v, 0.05 * u * u * v - 0.02 * v * v * v + 0.3 * u);
}

// The patch over the box: knots clamped at its sides, one interior knot
// in each direction at 0.4 of its width. Null when the creation fails.
inline QmgCountedPtr<QmgBSplineSurface> PolynomialPatch(const QmgDomain& box) {
  const double u0 = box.m_min.m_dX, u1 = box.m_max.m_dX, v0 = box.m_min.m_dY, v1 = box.m_max.m_dY;
  const double um = u0 + 0.4 * (u1 - u0), vm = v0 + 0.4 * (v1 - v0);
  const std::array<double, 7> U = {u0, u0, u0, um, u1, u1, u1};
  const std::array<double, 9> V = {v0, v0, v0, v0, vm, v1, v1, v1, v1};
  std::vector<QmgVector3d> points;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 5; ++j) {
      const double a1 = U[i + 1], a2 = U[i + 2], b1 = V[j + 1], b2 = V[j + 2], b3 = V[j + 3];
      const double linearU = (a1 + a2) / 2.0, linearV = (b1 + b2 + b3) / 3.0;
      points.emplace_back(linearU, linearV, 0.05 * a1 * a2 * linearV - 0.02 * b1 * b2 * b3 + 0.3 * linearU);
    }
  QmgCountedPtr<QmgBSplineSurface> patch;
  if (QmgBSplineSurface::CreateWithFullKnots(2, 3, 4, 5, U.data(), V.data(), points.data(), nullptr, &patch) != 0)
    return QmgCountedPtr<QmgBSplineSurface>();
  return patch;
}

}  // namespace qmgpatchtest
