#pragma once
// The squared distance from a point to a triangle V0 V1 V2 (edge vectors
// E0 = V1 - V0, E1 = V2 - V0, all three doubles) and the parameters (s, t)
// of its closest point V0 + s E0 + t E1: the minimum of the quadratic
// s, t -> |V0 + s E0 + t E1 - P|^2 over the triangle, found by the region
// of the plane's unconstrained minimum. Inline, for the searches that
// measure many triangles per point; ComputePointTriangleSquaredDistance
// (QmTriangleRoutines.h) is the same routine out of line. A degenerate
// triangle gives the distance to the line of its longest edge and leaves
// s and t as they were.
#include <cmath>

#include "base/QmKernelExport.h"

namespace QmKernelTools::SpacePartition {

// The degenerate case, out of line: the distance to the longest edge,
// with its foot's parameters.
QM_KERNEL_API double DegenerateTriangleSquaredDistance(const double point[3], const double v0[3], const double v1[3],
                                                       const double v2[3], double& s, double& t);

[[gnu::always_inline]] inline double PointTriangleSquaredDistance(const double point[3], const double v0[3],
                                                                  const double v1[3], const double v2[3],
                                                                  const double e0[3], const double e1[3], double& s,
                                                                  double& t) {
  auto dot = [](const double x[3], const double y[3]) { return x[0] * y[0] + x[1] * y[1] + x[2] * y[2]; };
  const double w[3] = {v0[0] - point[0], v0[1] - point[1], v0[2] - point[2]};
  const double a = dot(e0, e0), b = dot(e0, e1), c = dot(e1, e1), d = dot(w, e0), e = dot(w, e1), f = dot(w, w);
  const double det = std::fabs(a * c - b * b);
  if (det < 1e-24) return DegenerateTriangleSquaredDistance(point, v0, v1, v2, s, t);
  const double S = b * e - c * d, T = b * d - a * e;
  int region;
  if (S + T <= det)
    region = S >= 0 ? (T >= 0 ? 0 : 5) : (T >= 0 ? 3 : 4);
  else
    region = S < 0 ? 2 : (T < 0 ? 6 : 1);
  const double denom = a - 2 * b + c;
  auto onLongSide = [&](double numer) {  // the side V1 V2, from its numerator
    s = numer <= 0 ? 0 : (numer >= denom ? 1 : numer / denom);
    t = 1 - s;
  };
  auto sideT = [&]() {  // s = 0
    s = 0;
    t = e >= 0 ? 0 : (-e >= c ? 1 : -e / c);
  };
  auto sideS = [&]() {  // t = 0
    t = 0;
    s = d >= 0 ? 0 : (-d >= a ? 1 : -d / a);
  };
  switch (region) {
    case 0:
      s = S / det;
      t = T / det;
      break;
    case 1:
      onLongSide(c + e - b - d);
      break;
    case 2:
      if (c + e > b + d) {
        onLongSide((c + e) - (b + d));
      } else {
        s = 0;
        t = c + e <= 0 ? 1 : (e >= 0 ? 0 : -e / c);
      }
      break;
    case 3:
      sideT();
      break;
    case 4:
      if (d < 0) {
        t = 0;
        s = -d >= a ? 1 : -d / a;
      } else {
        sideT();
      }
      break;
    case 5:
      sideS();
      break;
    default:  // 6
      if (a + d > b + e) {
        const double numer = (a + d) - (b + e);
        t = numer >= denom ? 1 : numer / denom;
        s = 1 - t;
      } else {
        t = 0;
        s = a + d <= 0 ? 1 : (d >= 0 ? 0 : -d / a);
      }
      break;
  }
  return std::fabs(a * s * s + 2 * b * s * t + c * t * t + 2 * d * s + 2 * e * t + f);
}

}  // namespace QmKernelTools::SpacePartition
