#pragma once
// The distance between a co-edge's UV curve on its face's surface and its
// edge, for the tests of the closed-form UV images.
#include <cmath>

#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"

namespace uvimagetest {

// The largest distance between the edge's curve and the co-edge's UV curve
// on the surface at 65 evenly spaced parameters, the UV curve run the
// co-edge's way.
inline double LargestDistanceFromTheEdge(const QmgSurface& surface, const QmCoEdge& coEdge) {
  const QmEdge& edge = *coEdge.GetEdge();
  const QmgInterval interval = edge.GetInterval();
  const QmgCurve& uv = *coEdge.GetUVCurve();
  const QmgInterval uvInterval = uv.GetInterval();
  const bool along = coEdge.GetUVOrientation() == coEdge.GetOrientation();
  double largest = 0.0;
  for (int i = 0; i <= 64; ++i) {
    const double f = i / 64.0, g = along ? f : 1.0 - f;
    QmgVector3d p, q, image;
    edge.GetCurve()->EvaluatePoint(interval.m_dMin + f * (interval.m_dMax - interval.m_dMin), &p);
    uv.EvaluatePoint(uvInterval.m_dMin + g * (uvInterval.m_dMax - uvInterval.m_dMin), &image);
    surface.Evaluate(QmgVector2d(image.m_dX, image.m_dY), &q);
    largest = std::fmax(largest, std::sqrt((p - q).SquaredLength()));
  }
  return largest;
}

}  // namespace uvimagetest
