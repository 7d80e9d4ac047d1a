#pragma once
// The curves the solver tests evaluate their functions on: a cubic of two
// spans through the given control points (a knot at 0.4), a straight
// B-spline and a B-spline from its data; the caller deletes them.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/nurbs/GwCurveRecord.h"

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

inline GxBSplineCurve* Spline(GxContext* context, uint32_t degree, const std::vector<GxVector3d>& points,
                              const std::vector<unsigned long>& multiplicities, const std::vector<double>& knots,
                              const std::vector<double>& weights = {}) {
  GxTA<GxVector3d> p;
  for (const GxVector3d& x : points) p.Add(x);
  GxTA<unsigned long> m;
  for (unsigned long x : multiplicities) m.Add(x);
  GxTA<double> k, w;
  for (double x : knots) k.Add(x);
  for (double x : weights) w.Add(x);
  GxBSplineCurve* curve = nullptr;
  EXPECT_EQ(GxBSplineCurve::CreateWithMultiplicities(context, 3, degree, p, kGxCurveFormGeneral, m, k, 1,
                                                     weights.empty() ? nullptr : &w, nullptr, curve),
            kGxSuccess);
  return curve;
}

// The record of a cubic Bezier curve on [0, 1] whose third control point
// is not a number; the caller frees it with GxFree.
inline GwCurve* CubicWithNaNPoint(GxContext* context) {
  GwCurve* data = GwAllocCurve(3, 3, 7, context);
  if (data == nullptr) return nullptr;
  for (int i = 0; i < 4; ++i) data->knots->knots[4 + i] = 1.0;
  for (int i = 0; i < 4; ++i) data->points->points[i] = {double(i), double(i % 2), 0.0, kGwNonRationalW};
  data->points->points[2].y = std::numeric_limits<double>::quiet_NaN();
  return data;
}

// Counts the point and range records of an intersection and checks that
// every end the records give lies on both curves within the tolerance.
inline void CountMeetings(const GxCurve& c, const GxCurve& d, const GxSolutionArray& found, double tolerance,
                          int* points, int* ranges) {
  *points = *ranges = 0;
  for (uint32_t i = 0; i < found.GetCount(); ++i) {
    const GxSolution& s = found[i];
    (s.kind == kGxSolutionRange ? *ranges : *points)++;
    for (const GxSolutionEnd* end : {&s.a, &s.b}) {
      if (end == &s.b && s.kind != kGxSolutionRange) break;
      GxVector3d x, y;
      c.EvaluatePoint(end->t1, &x);
      d.EvaluatePoint(end->t2, &y);
      EXPECT_LE((x - y).Length(), tolerance);
    }
  }
}
