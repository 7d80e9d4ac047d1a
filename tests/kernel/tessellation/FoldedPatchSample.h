#pragma once
// A flat B-spline patch whose parametrisation folds over itself: quadratic
// in u, linear in v, in the plane z = 0, x(u, v) = 2u - (2 - c(v)) u^2 with
// c running from 0.8 at v = 0 to 0.95 at v = 1, y = v. Su x Sv points along
// +z while x grows with u and along -z beyond the fold curve
// u = 1 / (2 - c(v)) (0.8333 at v = 0, 0.9524 at v = 1), where the strip up
// to u = 1 runs back over the sheet beside it.
#include "qmkgeom/QmgBSplineSurface.h"

namespace tesstest {

// A patch quadratic in u and linear in v over the unit square from its
// net (u outer: 3 rows of 2 points).
inline QmgCountedPtr<QmgBSplineSurface> QuadraticStrip(const QmgVector3d (&net)[6]) {
  const double knots[6] = {0.0, 0.0, 0.0, 1.0, 1.0, 1.0};
  const double vKnots[4] = {0.0, 0.0, 1.0, 1.0};
  QmgCountedPtr<QmgBSplineSurface> out;
  QmgBSplineSurface::CreateWithFullKnots(2, 1, 3, 2, knots, vKnots, net, nullptr, &out);
  return out;
}

inline QmgCountedPtr<QmgBSplineSurface> FoldedPatch() {
  return QuadraticStrip({{0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {1.0, 0.0, 0.0}, {1.0, 1.0, 0.0}, {0.8, 0.0, 0.0}, {0.95, 1.0, 0.0}});
}

// z a parabola over u, steep enough that the normals at u = 0 and u = 1
// are more than a right angle apart: a normal that turns without a fold.
inline QmgCountedPtr<QmgBSplineSurface> BentPatch() {
  return QuadraticStrip({{0.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {1.0, 0.0, 3.0}, {1.0, 1.0, 3.0}, {2.0, 0.0, 0.0}, {2.0, 1.0, 0.0}});
}

// Where the patch folds on the iso line v.
inline double FoldOfPatch(double v) { return 1.0 / (2.0 - (0.8 + 0.15 * v)); }

}  // namespace tesstest
