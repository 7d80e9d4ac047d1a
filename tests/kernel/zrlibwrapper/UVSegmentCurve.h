#pragma once
// A straight uv curve for the bridge's tests: the segment from (u0, v0)
// to (u1, v1) as a 2D B-spline curve of degree 1 over [0, 1].
#include <gtest/gtest.h>

#include "qmkgeom/QmgBSplineCurve.h"

namespace bridgetest {

inline QmgCountedPtr<QmgCurve> UVSegment(double u0, double v0, double u1, double v1) {
  const QmgVector3d points[2] = {{u0, v0, 0.0}, {u1, v1, 0.0}};
  const double knots[2] = {0.0, 1.0};
  const uint32_t multiplicities[2] = {2, 2};
  QmgCountedPtr<QmgBSplineCurve> curve;
  EXPECT_EQ(QmgBSplineCurve::Create(points, 2, nullptr, knots, multiplicities, 2, 1, 2, 0, &curve), 0u);
  return QmgCountedPtr<QmgCurve>(curve.Get());
}

}  // namespace bridgetest
