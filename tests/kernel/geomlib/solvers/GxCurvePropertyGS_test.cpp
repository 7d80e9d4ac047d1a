// The property problems of curves solved over their evaluation cache, on
// a parabola, a circle and a bent polyline whose answers are worked by
// hand: directions, plane crossings and the ranges above a plane, the
// stationary distances and angles about a line, a cylinder about a line.
#include "geomlib/solvers/GxCurvePropertyGS.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <tuple>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/curves/GxBSplineCurve.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Deleter {
  void operator()(GxObject* o) const { delete o; }
};
using CurvePtr = std::unique_ptr<GxBSplineCurve, Deleter>;

CurvePtr Curve(GxContext* context, uint32_t degree, const std::vector<GxVector3d>& points,
               const std::vector<std::pair<double, unsigned long>>& knots) {
  GxTA<GxVector3d> p;
  for (const GxVector3d& q : points) p.Add(q);
  GxTA<double> k;
  GxTA<unsigned long> m;
  for (auto [value, multiplicity] : knots) {
    k.Add(value);
    m.Add(multiplicity);
  }
  GxBSplineCurve* curve = nullptr;
  EXPECT_EQ(GxBSplineCurve::CreateWithMultiplicities(context, 3, degree, p, kGxCurveFormGeneral, m, k, 1, nullptr,
                                                     nullptr, curve),
            kGxSuccess);
  return CurvePtr(curve);
}

// C(t) = (t, t^2, 0) over [-1, 1].
CurvePtr Parabola(GxContext* context) {
  return Curve(context, 2, {{-1, 1, 0}, {0, -1, 0}, {1, 1, 0}}, {{-1.0, 3ul}, {1.0, 3ul}});
}

std::vector<double> Parameters(const GxSolutionArray& solutions) {
  std::vector<double> t;
  for (uint32_t i = 0; i < solutions.GetCount(); ++i) t.push_back(solutions[i].a.t1);
  return t;
}

struct Case {
  const char* name;
  int32_t kind;
  double value;
  std::vector<double> data;
  std::vector<double> parameters;  // expected, in order
  std::vector<double> values;      // expected values (empty: not checked)
};

TEST(GxCurveProperty, ThePointsOfAParabolaWorkedByHand) {
  GxContext context(0, 0, 0, 0);
  CurvePtr parabola = Parabola(&context);
  ASSERT_NE(parabola, nullptr);
  const double r = std::sqrt(0.25);
  const std::vector<Case> cases = {
      // D.C' = 2t: the lowest point.
      {"tangent across y", 0, 0.0, {0, 1, 0}, {0.0}, {}},
      // C' = (1, 2t) is along x only at the vertex.
      {"tangent along x", 4, 0.0, {1, 0, 0}, {0.0}, {}},
      // y = 0.25 is crossed at t = -0.5 and 0.5.
      {"plane crossings", 16, -0.25, {0, 1, 0}, {-r, r}, {}},
      // Distance t^2 + 1 from the x axis moved to y = -1: least at the vertex.
      {"nearest to a line", 20, 0.0, {0, -1, 0, 1, 0, 0}, {0.0}, {1.0}},
      // The same distance is 1.25 at t = -0.5 and 0.5.
      {"cylinder about a line", 22, 1.25, {0, -1, 0, 1, 0, 0}, {-0.5, 0.5}, {}},
      // About the z axis through (0, -0.25): x y' - y x' = t^2 - 0.25, so
      // the angle from x is stationary at 45 degrees (t = 0.5) and 135
      // (t = -0.5); the ends lie at 51.3 and 128.7 degrees: 45 is least.
      {"least signed angle about an axis", 18, 0.0, {0, -0.25, 0, 0, 0, 1, 1, 0, 0}, {0.5}, {kPi / 4}},
      {"least angle about an axis", 19, 0.0, {0, -0.25, 0, 0, 0, 1, 1, 0, 0}, {0.5}, {kPi / 4}},
  };
  GxExtent1d all;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxSolutionArray solutions;
    ASSERT_EQ(parabola->SolveCurvePropertyExtrema(all, c.kind, &c.value, c.data.data(), 1e-9, solutions),
              kGxSuccess);
    const std::vector<double> t = Parameters(solutions);
    ASSERT_EQ(t.size(), c.parameters.size());
    for (size_t i = 0; i < t.size(); ++i) {
      EXPECT_NEAR(t[i], c.parameters[i], 1e-7) << i;
      EXPECT_EQ(solutions[static_cast<uint32_t>(i)].kind, kGxSolutionPoint);
      EXPECT_EQ(solutions[static_cast<uint32_t>(i)].curve1, parabola.get());
      if (!c.values.empty()) {
        EXPECT_NEAR(solutions[static_cast<uint32_t>(i)].a.value, c.values[i], 1e-9) << i;
      }
    }
  }
  // Every solve put the cache's in-use mark back.
  auto* cache = static_cast<GxCurveCache*>(GxGlobalCache::Find(kGxCacheKindCurve, parabola.get()));
  ASSERT_NE(cache, nullptr);
  EXPECT_FALSE(cache->IsInUse());
}

TEST(GxCurveProperty, RangesAboveAPlaneLieBetweenItsCrossings) {
  GxContext context(0, 0, 0, 0);
  CurvePtr parabola = Parabola(&context);
  // (0,0) to (1,0) in the plane y = 0, then up to (2,1).
  CurvePtr bent = Curve(&context, 1, {{0, 0, 0}, {1, 0, 0}, {2, 1, 0}}, {{0.0, 2ul}, {0.5, 1ul}, {1.0, 2ul}});
  ASSERT_NE(parabola, nullptr);
  ASSERT_NE(bent, nullptr);
  struct Row {
    const char* name;
    GxBSplineCurve* curve;
    double d;  // plane y + d = 0
    std::vector<std::pair<double, double>> ranges;
  };
  const std::vector<Row> rows = {
      {"above beyond both crossings", parabola.get(), -0.25, {{-1.0, -0.5}, {0.5, 1.0}}},
      {"never crossed, wholly below", parabola.get(), -2.0, {}},
      {"never crossed, wholly above", parabola.get(), 2.0, {{-1.0, 1.0}}},
      // The first leg lies in the plane: the gap above starts where it ends.
      {"lying in the plane, then rising", bent.get(), 0.0, {{0.5, 1.0}}},
  };
  const double n[3] = {0, 1, 0};
  GxExtent1d all;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxSolutionArray solutions;
    ASSERT_EQ(row.curve->SolveCurvePropertyExtrema(all, 15, &row.d, n, 1e-9, solutions), kGxSuccess);
    ASSERT_EQ(solutions.GetCount(), row.ranges.size());
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      EXPECT_EQ(solutions[i].kind, kGxSolutionRange);
      EXPECT_NEAR(solutions[i].a.t1, row.ranges[i].first, 1e-9);
      EXPECT_NEAR(solutions[i].b.t1, row.ranges[i].second, 1e-9);
    }
  }
  // The crossings of the bent line: the leg in the plane is one range.
  GxSolutionArray crossings;
  const double zero = 0.0;
  ASSERT_EQ(bent->SolveCurvePropertyExtrema(all, 16, &zero, n, 1e-9, crossings), kGxSuccess);
  ASSERT_EQ(crossings.GetCount(), 1u);
  EXPECT_EQ(crossings[0].kind, kGxSolutionRange);
  EXPECT_NEAR(crossings[0].a.t1, 0.0, 1e-12);
  EXPECT_NEAR(crossings[0].b.t1, 0.5, 1e-12);
}

TEST(GxCurveProperty, ACircleIsSolvedOverItsPiecesAndAnInterval) {
  GxContext context(0, 0, 0, 0);
  const double frame[9] = {1, 2, 3, 1, 0, 0, 0, 1, 0};
  GxBSplineCurve* raw = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateCircularArc(&context, 3, frame, 2.0, 0, 360, 0, raw), kGxSuccess);
  CurvePtr circle(raw);
  GxExtent1d range;
  circle->GetNaturalInterval(&range);
  // The tangent is across y at the top (1, 4, 3) and the bottom (1, 0, 3);
  // the plane y = 3 is crossed at x = 1 - sqrt(3) and 1 + sqrt(3). The
  // plane y = 3.9 is crossed 18 degrees off tangency, at x = 1 +- 2 sqrt(0.0975),
  // both crossings found and each kept once.
  const double y[3] = {0, 1, 0};
  const double zero = 0.0, minusThree = -3.0, shallow = -3.9;
  const double across = 2.0 * std::sqrt(0.0975);
  for (const auto& [kind, value, xs, ys] :
       std::vector<std::tuple<int32_t, const double*, std::vector<double>, std::vector<double>>>{
           {0, &zero, {1.0, 1.0}, {4.0, 0.0}},
           {16, &minusThree, {1 + std::sqrt(3.0), 1 - std::sqrt(3.0)}, {3.0, 3.0}},
           {16, &shallow, {1 + across, 1 - across}, {3.9, 3.9}}}) {
    SCOPED_TRACE(kind);
    GxSolutionArray solutions;
    ASSERT_EQ(circle->SolveCurvePropertyExtrema(range, kind, value, y, 1e-9, solutions), kGxSuccess);
    ASSERT_EQ(solutions.GetCount(), xs.size());
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      GxVector3d p;
      ASSERT_EQ(circle->EvaluatePoint(solutions[i].a.t1, &p), kGxSuccess);
      EXPECT_NEAR(p.x, xs[i], 1e-8);
      EXPECT_NEAR(p.y, ys[i], 1e-8);
    }
  }
  // Over the first half of the parameters only the top is found.
  GxExtent1d half{range.m_dMin, 0.5 * (range.m_dMin + range.m_dMax)};
  GxSolutionArray top;
  ASSERT_EQ(circle->SolveCurvePropertyExtrema(half, 0, &zero, y, 1e-9, top), kGxSuccess);
  ASSERT_EQ(top.GetCount(), 1u);
  GxVector3d p;
  ASSERT_EQ(circle->EvaluatePoint(top[0].a.t1, &p), kGxSuccess);
  EXPECT_NEAR(p.y, 4.0, 1e-8);
}

// A solver that counts its local solves.
class CountingSolver : public GxCurvePropertyGS {
 public:
  using GxCurvePropertyGS::GxCurvePropertyGS;
  GxStatus LocalSolve(const GxNodeList& list, int* splitFurther) override {
    ++m_uiSolves;
    return GxCurvePropertyGS::LocalSolve(list, splitFurther);
  }
  uint32_t m_uiSolves = 0;
};

TEST(GxCurveProperty, PiecesWhoseTangentsCannotMeetTheConditionAreNotSolved) {
  GxContext context(0, 0, 0, 0);
  const double frame[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  GxBSplineCurve* raw = nullptr;
  ASSERT_EQ(GxBSplineCurve::CreateCircularArc(&context, 3, frame, 1.0, 0, 360, 0, raw), kGxSuccess);
  CurvePtr circle(raw);
  auto* cache = static_cast<GxCurveCache*>(GxGlobalCache::GetOrCreate(kGxCacheKindCurve, circle.get()));
  ASSERT_NE(cache, nullptr);
  const uint32_t pieces = cache->GetPieceCount();
  ASSERT_GE(pieces, 24u);
  // Only the pieces near the top and the bottom can have a tangent across y.
  GxExtent1d range = cache->GetInterval();
  const double y[3] = {0, 1, 0};
  const double zero = 0.0;
  GxSolutionArray solutions;
  CountingSolver solver(cache, &range, 0, &zero, y);
  ASSERT_EQ(solver.Run(7, 1, 1e-9, kGxNoBound, nullptr, &solutions), kGxSuccess);
  EXPECT_EQ(solutions.GetCount(), 2u);
  EXPECT_LE(solver.m_uiSolves, 6u);
  // Two pieces at most lie within 15 degrees of the top on either side,
  // likewise at the bottom; the nearest distance to a far line visits few.
  const double line[6] = {0, 10, 0, 1, 0, 0};
  GxSolutionArray nearest;
  CountingSolver distance(cache, &range, 20, nullptr, line);
  ASSERT_EQ(distance.Run(3, 1, 1e-9, kGxNoBound, nullptr, &nearest), kGxSuccess);
  ASSERT_EQ(nearest.GetCount(), 1u);
  EXPECT_NEAR(nearest[0].a.value, 9.0, 1e-9);
  EXPECT_LT(distance.m_uiSolves, pieces / 2);
}

TEST(GxCurveProperty, LocalSolvesAnswerAnglesDistancesOrNothing) {
  GxContext context(0, 0, 0, 0);
  CurvePtr parabola = Parabola(&context);
  GxExtent1d all;
  // The point at t = 0.5 lies at 45 degrees about the axis; a reference at
  // 46 degrees puts it just clockwise: -1 degree signed, 359 in [0, 2 pi).
  const double c = std::cos(46 * kPi / 180), s = std::sin(46 * kPi / 180);
  const double frame[9] = {0, -0.25, 0, 0, 0, 1, c, s, 0};
  // Kinds 20 and 21: the radial parts of C' = (1, 2t) and C - P0 = (t, t^2 +
  // 0.25) give t (2t^2 + 1.5), zero at the vertex, 0.25 from the axis.
  for (const auto& [kind, t, expected] : std::vector<std::tuple<int32_t, double, double>>{
           {18, 0.5, -kPi / 180}, {19, 0.5, 2 * kPi - kPi / 180}, {20, 0.0, 0.25}, {21, 0.0, 0.25}}) {
    SCOPED_TRACE(kind);
    uint32_t found = 0;
    GxSolution solution{};
    ASSERT_EQ(parabola->SolveCurvePropertyLocally(all, kind, 0.4, nullptr, frame, &found, &solution), kGxSuccess);
    ASSERT_EQ(found, 1u);
    EXPECT_NEAR(solution.a.t1, t, 1e-9);
    EXPECT_NEAR(solution.a.value, expected, 1e-9);
  }
  uint32_t found = 0;
  GxSolution solution{};
  // A point of the curve is reached although the squared distance has a
  // double root there.
  const double E[3] = {0.3, 0.09, 0};
  ASSERT_EQ(parabola->SolveCurvePropertyLocally(all, 23, 0.1, nullptr, E, &found, &solution), kGxSuccess);
  ASSERT_EQ(found, 1u);
  EXPECT_NEAR(solution.a.t1, 0.3, 1e-6);
  // Refused: a start outside the interval, missing data, kind 15; nothing
  // found is not a failure.
  solution = GxSolution{};
  solution.a.t1 = 42.0;
  EXPECT_EQ(parabola->SolveCurvePropertyLocally(all, 23, 3.0, nullptr, E, &found, &solution), kGxBadArgument);
  EXPECT_EQ(parabola->SolveCurvePropertyLocally(all, 23, 0.1, nullptr, nullptr, &found, &solution), kGxBadArgument);
  EXPECT_EQ(parabola->SolveCurvePropertyLocally(all, 15, 0.1, nullptr, E, &found, &solution), kGxBadArgument);
  EXPECT_EQ(found, 0u);
  EXPECT_EQ(solution.a.t1, 42.0);
  const double above[3] = {0, 1, 0};
  const double d = 5.0;
  ASSERT_EQ(parabola->SolveCurvePropertyLocally(all, 16, 0.1, &d, above, &found, &solution), kGxSuccess);
  EXPECT_EQ(found, 0u);
}

TEST(GxCurveProperty, CurvesWithoutCacheOrDataAnswerAStatus) {
  GxContext context(0, 0, 0, 0);
  CurvePtr parabola = Parabola(&context);
  GxExtent1d all;
  GxSolutionArray solutions;
  const double n[3] = {0, 1, 0};
  const double d = 0.0;
  EXPECT_EQ(parabola->SolveCurvePropertyExtrema(all, 15, nullptr, n, 1e-9, solutions), kGxBadArgument);
  EXPECT_EQ(parabola->SolveCurvePropertyExtrema(all, 15, &d, nullptr, 1e-9, solutions), kGxBadArgument);
  EXPECT_EQ(solutions.GetCount(), 0u);
  // A curve made outside a context has no evaluation cache.
  GxBSplineCurve loose(3, parabola->GetCurveData());
  EXPECT_EQ(loose.SolveCurvePropertyExtrema(all, 16, &d, n, 1e-9, solutions), kGxOutOfMemory);
}

}  // namespace
