#pragma once
// The distance of a point from a segment in space.
#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgVector3d.h"

inline double IterativeSegmentDistance(const QmgVector3d& p, const QmgVector3d& a, const QmgVector3d& b) {
  const QmgVector3d ab = b - a, ap = p - a;
  const double l2 = ab.SquaredLength();
  const double s = l2 > 0.0 ? std::clamp(ap.Dot(ab) / l2, 0.0, 1.0) : 0.0;
  return std::sqrt((ap - ab * s).SquaredLength());
}
