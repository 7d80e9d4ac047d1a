#pragma once
// The distance of a point from a flat triangle in space: from its plane
// where the point's foot falls inside it, else from the nearest side.
#include <algorithm>
#include <cmath>

#include "qmkgeom/QmgVector3d.h"
#include "tessellation/iterativetessellation/IterativeSegmentDistance.h"

inline double IterativeTriangleDistance(const QmgVector3d& p, const QmgVector3d& a, const QmgVector3d& b,
                                        const QmgVector3d& c) {
  const QmgVector3d n = (b - a).Cross(c - a);
  const double nn = n.SquaredLength();
  if (nn > 0.0 && std::isfinite(nn)) {
    const double h = (p - a).Dot(n) / nn;
    const QmgVector3d foot = p - n * h;
    if ((b - a).Cross(foot - a).Dot(n) >= 0.0 && (c - b).Cross(foot - b).Dot(n) >= 0.0 &&
        (a - c).Cross(foot - c).Dot(n) >= 0.0)
      return std::fabs(h) * std::sqrt(nn);
  }
  return std::min({IterativeSegmentDistance(p, a, b), IterativeSegmentDistance(p, b, c), IterativeSegmentDistance(p, c, a)});
}
