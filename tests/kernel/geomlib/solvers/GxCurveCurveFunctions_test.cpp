// The curve/curve equation systems: every problem type's Jacobian against
// central differences of its values on two twisted cubics, the roots of
// known pairs (skew lines, circles seen along an axis), the coincidence
// offset, the raised values of parallel tangents and the refusals; the
// arc-length integrand.
#include "geomlib/solvers/GxCurveCurveFunctions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/solvers/GxIntegFuncEvalObj.h"
#include "GxTestSolverCurves.h"

namespace {

GxBSplineCurve* Circle(GxContext* context, const GxVector3d& centre) {
  const double frame[9] = {centre.x, centre.y, centre.z, 1, 0, 0, 0, 1, 0};
  GxBSplineCurve* curve = nullptr;
  GxBSplineCurve::CreateCircularArc(context, 3, frame, 1.0, 0.0, 360.0, 0, curve);
  return curve;
}

struct Values {
  GxStatus status;
  double f[2];
  double j[4];
  bool done;
};

Values Eval(GxEvalNFunctionsObject& system, double s, double t) {
  GxTA<double> x, f, j;
  x.Add(s);
  x.Add(t);
  Values out{};
  out.status = system.Evaluate(x, f, j, out.done);
  if (out.status == kGxSuccess) {
    for (int i = 0; i < 2; ++i) out.f[i] = f[i];
    for (int i = 0; i < 4; ++i) out.j[i] = j[i];
  }
  return out;
}

}  // namespace

TEST(GxCurveCurveFunctions, JacobiansAgreeWithDifferencesOfTheValues) {
  GxQmContext context;
  GxBSplineCurve* c1 = Cubic(&context, {{0, 0, 0}, {1, 2, 0.5}, {3, -1, 2}, {4, 1, -1}, {6, 0.5, 1}});
  GxBSplineCurve* c2 = Cubic(&context, {{0, 3, 1}, {2, 5, -1}, {3, 2, 3}, {5, 4, 0}, {7, 3, 2}});
  ASSERT_NE(c1, nullptr);
  ASSERT_NE(c2, nullptr);
  // A direction (or A then B, or D then an axis point).
  const double data[6] = {0.3, -0.5, 0.8, 0.6, 0.0, 0.8};
  const double h = 1e-6;
  for (uint32_t type : {3u, 6u, 10u, 13u, 18u, 19u, 99u}) {
    SCOPED_TRACE(type);
    for (const auto& [s, t] : std::vector<std::pair<double, double>>{{0.3, 0.6}, {0.7, 0.2}, {0.5, 0.85}}) {
      GxFindCCNormalENFO system(c1, c2, type, 2.5, data);
      const Values at = Eval(system, s, t);
      ASSERT_EQ(at.status, kGxSuccess);
      for (int k = 0; k < 2; ++k) {
        const double ds = k == 0 ? h : 0.0, dt = k == 1 ? h : 0.0;
        const Values up = Eval(system, s + ds, t + dt), down = Eval(system, s - ds, t - dt);
        ASSERT_EQ(up.status, kGxSuccess);
        ASSERT_EQ(down.status, kGxSuccess);
        for (int r = 0; r < 2; ++r) {
          const double difference = (up.f[r] - down.f[r]) / (2.0 * h);
          EXPECT_NEAR(at.j[2 * r + k], difference, 1e-5 * (std::fabs(difference) + 1.0)) << "row " << r;
        }
      }
    }
  }
  // The intersection system: the gap along two directions.
  const GxVector3d a{1, 0, 0}, b{0.2, 1, -0.3};
  GxCCIntersectENFO meet(c1, c2, 1e-28, a, b);
  const Values at = Eval(meet, 0.4, 0.55);
  ASSERT_EQ(at.status, kGxSuccess);
  EXPECT_FALSE(at.done);
  for (int k = 0; k < 2; ++k) {
    const Values up = Eval(meet, 0.4 + (k == 0 ? h : 0), 0.55 + (k == 1 ? h : 0));
    const Values down = Eval(meet, 0.4 - (k == 0 ? h : 0), 0.55 - (k == 1 ? h : 0));
    for (int r = 0; r < 2; ++r) EXPECT_NEAR(at.j[2 * r + k], (up.f[r] - down.f[r]) / (2.0 * h), 1e-6);
  }
  delete c1;
  delete c2;
}

TEST(GxCurveCurveFunctions, RootsOfKnownPairs) {
  GxQmContext context;
  // Skew lines: the common perpendicular joins x = 0.5 on the first (s =
  // 0.75) to the middle of the second; the Jacobian is the same anywhere.
  GxBSplineCurve* l1 = Line(&context, {-1, 0, 0}, {1, 0, 0});
  GxBSplineCurve* l2 = Line(&context, {0.5, -1, 1}, {0.5, 1, 1});
  GxFindCCNormalENFO normal(l1, l2, 3, 0.0, nullptr);
  const Values root = Eval(normal, 0.75, 0.5), elsewhere = Eval(normal, 0.1, 0.9);
  ASSERT_EQ(root.status, kGxSuccess);
  EXPECT_NEAR(root.f[0], 0.0, 1e-14);
  EXPECT_NEAR(root.f[1], 0.0, 1e-14);
  EXPECT_TRUE(root.done);
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(root.j[i], elsewhere.j[i], 1e-14);
  // The Newton solve finds it from afar.
  GxLocalSolveNd solve;
  solve.m_pFunction = &normal;
  GxTA<double> start, found;
  start.Add(0.2);
  start.Add(0.1);
  bool solved = false;
  ASSERT_EQ(solve.Solve(start, 1e-12, &solved, found), kGxSuccess);
  ASSERT_TRUE(solved);
  EXPECT_NEAR(found[0], 0.75, 1e-10);
  EXPECT_NEAR(found[1], 0.5, 1e-10);

  // Two unit circles 4 apart seen along z: the outer tangent y = 1 touches
  // both at their tops (a quarter of each circle's parameter range).
  GxBSplineCurve* a = Circle(&context, {0, 0, 0});
  GxBSplineCurve* b = Circle(&context, {4, 0, 3});
  const double up[3] = {0, 0, 1};
  GxExtent1d range;
  a->GetNaturalInterval(&range);
  const double top = range.m_dMin + 0.25 * (range.m_dMax - range.m_dMin);
  GxFindCCNormalENFO tangent(a, b, 18, 0.0, up);
  const Values line = Eval(tangent, top, top);
  ASSERT_EQ(line.status, kGxSuccess);
  EXPECT_NEAR(line.f[0], 0.0, 1e-12);
  EXPECT_NEAR(line.f[1], 0.0, 1e-12);
  GxVector3d p, q;
  ASSERT_EQ(a->EvaluatePoint(top, &p), kGxSuccess);
  ASSERT_EQ(b->EvaluatePoint(top, &q), kGxSuccess);
  ASSERT_NEAR(p.y, 1.0, 1e-12);
  ASSERT_NEAR(q.y, 1.0, 1e-12);
  delete a;
  delete b;
  delete l1;
  delete l2;
}

TEST(GxCurveCurveFunctions, CoincidenceParallelTangentsAndRefusals) {
  GxQmContext context;
  // Two unit circles touching at (1, 0): at the first evaluation the
  // touching points are told apart by the first circle's unit curvature
  // (towards its centre), which enters the Jacobian; the offset stays
  // while the points coincide.
  GxBSplineCurve* a = Circle(&context, {0, 0, 0});
  GxBSplineCurve* b = Cubic(&context, {{1, -1, 0}, {1, -0.5, 0}, {1, 0, 0}, {1, 0.5, 0}, {1, 1, 0}});
  GxExtent1d range;
  a->GetNaturalInterval(&range);
  GxVector3d p, d[3];
  ASSERT_EQ(a->Evaluate(range.m_dMin, 2, true, d), kGxSuccess);
  ASSERT_NEAR(d[0].x, 1.0, 1e-15);
  double tb = 0.0;
  // The straight cubic runs through (1, 0) at the parameter of y = 0.
  for (double lo = 0.0, hi = 1.0, k = 0; k < 80; ++k) {
    tb = 0.5 * (lo + hi);
    ASSERT_EQ(b->EvaluatePoint(tb, &p), kGxSuccess);
    (p.y < 0.0 ? lo : hi) = tb;
  }
  struct Row {
    bool firstAtTouch;
    bool coincides;
  };
  for (const Row row : {Row{true, true}, Row{false, false}}) {
    GxFindCCNormalENFO normal(a, b, 3, 0.0, nullptr);
    if (!row.firstAtTouch) {
      ASSERT_EQ(Eval(normal, range.m_dMin + 0.1, 0.3).status, kGxSuccess);
    }
    const Values touch = Eval(normal, range.m_dMin, tb);
    ASSERT_EQ(touch.status, kGxSuccess);
    EXPECT_EQ(normal.HasCoincided(), row.coincides);
    // |C1'|^2 + d.C1'': d is the unit step (-1, 0, 0) when offset, 0 when not.
    const double expected = d[1].SquaredLength() + (row.coincides ? -d[2].x : 0.0);
    EXPECT_NEAR(touch.j[0], expected, 1e-9 * (std::fabs(expected) + 1.0));
  }

  // Chords of a given length between parallel lines: never accepted.
  GxBSplineCurve* l1 = Line(&context, {0, 0, 0}, {1, 0, 0});
  GxBSplineCurve* l2 = Line(&context, {0, 1, 0}, {1, 1, 0});
  GxFindCCNormalENFO chord(l1, l2, 6, 2.0, nullptr);
  const Values raised = Eval(chord, 0.25, 0.75);
  ASSERT_EQ(raised.status, kGxSuccess);
  // d = (-0.5, -1, 0): T.d = -0.5 on both, sigma -1; |d|^2 - 4 = -2.75.
  EXPECT_NEAR(raised.f[0], 1.0, 1e-15);
  EXPECT_NEAR(raised.f[1], -1.75, 1e-15);

  // Lines crossing in the view along z have no touching line there; the
  // types that read data refuse without them.
  GxBSplineCurve* l3 = Line(&context, {0.5, -1, 2}, {0.5, 1, 2});
  const double up[3] = {0, 0, 1};
  GxFindCCNormalENFO seen(l1, l3, 18, 0.0, up);
  EXPECT_EQ(Eval(seen, 0.5, 0.5).status, kGxBadArgument);
  for (uint32_t type : {10u, 13u, 18u, 19u}) {
    GxFindCCNormalENFO bare(l1, l3, type, 0.0, nullptr);
    EXPECT_EQ(Eval(bare, 0.2, 0.3).status, kGxBadArgument) << type;
  }
  // A vanishing tangent: a curve whose control points coincide.
  GxBSplineCurve* dot = Cubic(&context, {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}});
  ASSERT_NE(dot, nullptr);
  GxFindCCNormalENFO still(l1, dot, 3, 0.0, nullptr);
  EXPECT_EQ(Eval(still, 0.5, 0.5).status, kGxBadArgument);
  GxCCIntersectENFO meet(l1, dot, 1e-28, {1, 0, 0}, {0, 1, 0});
  EXPECT_EQ(Eval(meet, 0.5, 0.5).status, kGxBadArgument);
  delete dot;
  delete l3;
  delete l1;
  delete l2;
  delete a;
  delete b;
}

TEST(GxCurveCurveFunctions, TheLengthIntegrandIsTheSpeed) {
  GxQmContext context;
  GxBSplineCurve* line = Line(&context, {0, 0, 0}, {3, 4, 0});
  GxExtent1d range;
  line->GetNaturalInterval(&range);
  GxLengthIFEO speed(line);
  double value = 0.0;
  ASSERT_EQ(speed.Evaluate(0.5 * (range.m_dMin + range.m_dMax), &value), kGxSuccess);
  EXPECT_NEAR(value * (range.m_dMax - range.m_dMin), 5.0, 1e-12);
  GxIntegFuncEvalObj nothing;
  EXPECT_EQ(nothing.Evaluate(0.0, &value), kGxBadArgument);
  delete line;
}
