// The point/curve functions: the distance-extremum function on a fast
// line (its scaling, stop tests and derivative signs by mode), and the
// point-at-distance equations at a known root, with their Jacobian
// against central differences on a twisted cubic.
#include "geomlib/solvers/GxCurvePointFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "GxTestSolverCurves.h"

TEST(GxCurvePointFunctions, DistanceExtremaByModeOnAFastLine) {
  GxQmContext context;
  GxBSplineCurve* line = Line(&context, {0, 0, 0}, {1000, 0, 0});
  ASSERT_NE(line, nullptr);
  GxExtent1d range;
  line->GetNaturalInterval(&range);
  const double mid = 0.5 * (range.m_dMin + range.m_dMax);
  GxVector3d speed[2];
  ASSERT_EQ(line->Evaluate(mid, 1, true, speed), kGxSuccess);
  // The number of tens that bring |C'|^2 to 10000 or less.
  uint32_t tens = 0;
  for (double s2 = speed[1].SquaredLength(); s2 > 10000.0; s2 /= 100.0) ++tens;
  const double scaled = speed[1].SquaredLength() / std::pow(100.0, tens);
  struct Row {
    uint32_t mode;
    GxVector3d point;
    GxStatus status;
    bool done;
    double sign;  // of the derivative
  };
  const Row rows[] = {
      {3, {500, 3, 0}, kGxSuccess, true, 1.0},   // the foot: perpendicular offset
      {4, {500, 3, 0}, kGxSuccess, true, -1.0},  // a maximum search turns the sign
      {0, {700, 3, 0}, kGxSuccess, false, 1.0},  // off the foot
      {3, {500, 0, 0}, kGxSuccess, true, 1.0},   // on the curve: stop
      {4, {500, 0, 0}, kGxBadArgument, false, 0.0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode);
    GxFindPCExtremaEFO f(line, row.point, 1e-24, row.mode);
    double value = 0.0, derivative = 0.0;
    bool done = false;
    ASSERT_EQ(f.Evaluate(mid, value, derivative, done), row.status);
    if (row.status != kGxSuccess) continue;
    EXPECT_EQ(f.GetScaleCount(), tens);
    EXPECT_EQ(done, row.done);
    EXPECT_NEAR(derivative, row.sign * scaled, 1e-9 * scaled);
    // A later evaluation keeps the scale of the first.
    ASSERT_EQ(f.Evaluate(range.m_dMin, value, derivative, done), kGxSuccess);
    EXPECT_EQ(f.GetScaleCount(), tens);
    EXPECT_NEAR(std::fabs(derivative), scaled, 1e-9 * scaled);
  }
  delete line;
}

TEST(GxCurvePointFunctions, PointsAtADistanceAndTheirJacobian) {
  GxQmContext context;
  // From (0, 3, 0) the line along x is 5 away at x = 4.
  GxBSplineCurve* line = Line(&context, {0, 0, 0}, {10, 0, 0});
  GxExtent1d range;
  line->GetNaturalInterval(&range);
  GxCPDistAtENFO at(line, {0, 3, 0}, 25.0);
  GxTA<double> x, f, j;
  for (double v : {range.m_dMin + 0.4 * (range.m_dMax - range.m_dMin), 16.0, 9.0, 0.0}) x.Add(v);
  bool done = true;
  ASSERT_EQ(at.Evaluate(x, f, j, done), kGxSuccess);
  EXPECT_FALSE(done);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_NEAR(f[i], 0.0, 1e-12);

  GxTA<GxVector3d> points;
  for (const GxVector3d& p : std::vector<GxVector3d>{{0, 0, 0}, {1, 2, 0.5}, {3, -1, 2}, {4, 1, -1}}) points.Add(p);
  GxTA<double> knots;
  knots.Add(0.0);
  knots.Add(1.0);
  GxTA<unsigned long> m;
  m.Add(4);
  m.Add(4);
  GxBSplineCurve* cubic = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3, points, kGxCurveFormGeneral, m, knots, 1,
                                                     nullptr, nullptr, cubic),
            kGxSuccess);
  GxCPDistAtENFO bent(cubic, {1, 1, 1}, 2.0);
  GxTA<double> y, g, jac;
  for (double v : {0.3, 0.7, 0.2, 0.4}) y.Add(v);
  ASSERT_EQ(bent.Evaluate(y, g, jac, done), kGxSuccess);
  const double h = 1e-6;
  for (uint32_t c = 0; c < 4; ++c) {
    GxTA<double> up = y, down = y, gu, gd, unused;
    up[c] += h;
    down[c] -= h;
    ASSERT_EQ(bent.Evaluate(up, gu, unused, done), kGxSuccess);
    ASSERT_EQ(bent.Evaluate(down, gd, unused, done), kGxSuccess);
    for (uint32_t r = 0; r < 4; ++r) EXPECT_NEAR(jac[4 * r + c], (gu[r] - gd[r]) / (2.0 * h), 1e-6);
  }
  // A curve standing still has no tangent to solve along.
  GxTA<GxVector3d> still;
  for (int i = 0; i < 4; ++i) still.Add({1, 1, 1});
  GxBSplineCurve* dot = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateWithMultiplicities(&context, 3, 3, still, kGxCurveFormGeneral, m, knots, 1, nullptr,
                                                     nullptr, dot),
            kGxSuccess);
  GxCPDistAtENFO stuck(dot, {0, 0, 0}, 1.0);
  EXPECT_EQ(stuck.Evaluate(y, g, jac, done), kGxBadArgument);
  GxFindPCExtremaEFO nowhere(dot, {0, 0, 0}, 1e-24, 3);
  double value = 0.0, derivative = 0.0;
  EXPECT_EQ(nowhere.Evaluate(0.5, value, derivative, done), kGxBadArgument);
  delete dot;
  delete cubic;
  delete line;
}
