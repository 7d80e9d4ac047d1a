#pragma once
// The surfaces the surface solver tests run on, with the dense samplings
// their answers are checked against: a bicubic wave over [0, 4] x [0, 4]
// (three spans each way), and a copy of a B-spline surface made without a
// context, which has no evaluation cache (its solves take the sampled
// forms).
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "../surfaces/GxTestSurfaceShapes.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxBSplineSurface.h"

// z = height sin(x) cos(0.7 y), shifted up by lift, on a 6 x 6 net.
inline GxBSplineSurface* MakeWave(GxContext* context, double height, double lift = 0.0) {
  std::vector<GxVector3d> net;
  for (int i = 0; i < 6; ++i)
    for (int j = 0; j < 6; ++j) {
      const double x = 4.0 * i / 5.0, y = 4.0 * j / 5.0;
      net.push_back({x, y, lift + height * std::sin(x) * std::cos(0.7 * y)});
    }
  GxBSplineSurface* s = nullptr;
  GxBSplineSurface::CreateWithMultiplicities(context, 3, 3, gxsurf::Points(net),
                                             gxsurf::Array<unsigned long>({4, 1, 1, 4}),
                                             gxsurf::Array<unsigned long>({4, 1, 1, 4}),
                                             gxsurf::Array<double>({0, 1, 2, 3}), gxsurf::Array<double>({0, 1, 2, 3}),
                                             nullptr, s);
  return s;
}

// The same B-spline surface without a context.
inline GxBSplineSurface* PlainCopy(const GxBSplineSurface& s) { return new (nullptr) GxBSplineSurface(s.GetSurfaceData()); }

// The smallest distance between the curve over the interval (n + 1
// samples) and the surface (each sample projected).
inline double DenseCurveDistance(const GxSurface& s, const GxExtent2d& e, const GxCurve& c, const GxExtent1d& i, int n) {
  double best = HUGE_VAL;
  for (int k = 0; k <= n; ++k) {
    GxVector3d p;
    c.EvaluatePoint(i.m_dMin + (i.m_dMax - i.m_dMin) * k / n, &p);
    GxSolutionArray found;
    if (s.SolvePointDistance(e, 3, p, 1e-12, nullptr, false, found) == kGxSuccess && found.GetCount() > 0)
      best = std::min(best, found[0].a.value);
  }
  return best;
}
