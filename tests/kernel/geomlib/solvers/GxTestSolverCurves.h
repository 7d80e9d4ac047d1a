#pragma once
// The curves the solver tests evaluate their functions on: a cubic of two
// spans through the given control points (a knot at 0.4) and a straight
// B-spline; the caller deletes them.
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"

inline GxBSplineCurve* Cubic(GxContext* context, const std::vector<GxVector3d>& at) {
  GxTA<GxVector3d> points;
  for (const GxVector3d& p : at) points.Add(p);
  GxTA<double> knots;
  for (double k : {0.0, 0.4, 1.0}) knots.Add(k);
  GxTA<unsigned long> multiplicities;
  for (unsigned long m : {4ul, 1ul, 4ul}) multiplicities.Add(m);
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateWithMultiplicities(context, 3, 3, points, kGxCurveFormGeneral, multiplicities, knots, 1,
                                           nullptr, nullptr, curve);
  return curve;
}

inline GxBSplineCurve* Line(GxContext* context, const GxVector3d& a, const GxVector3d& b) {
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateLine(context, 3, a, b, curve);
  return curve;
}
