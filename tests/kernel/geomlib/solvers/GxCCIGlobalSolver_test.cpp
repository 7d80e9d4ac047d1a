// The curve/curve intersection solver over the pieces of the curves'
// evaluation caches: the intersection of a table of pairs (many crossings,
// a touch, none, one curve twice, a loop of one curve) finds every
// meeting within the tolerance and the overlaps; seen along a direction,
// curves in different planes meet where their views cross; lines meet in
// closed form; the end overlaps of two copies need no general solve.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "GxTestSolverCurves.h"
#include "geomlib/curves/GxCurveSolverSupport.h"

namespace {

// A cubic through the points with simple knots spread over [0, 1].
GxBSplineCurve* Through(GxContext* context, const std::vector<GxVector3d>& points) {
  const int spans = static_cast<int>(points.size()) - 3;
  std::vector<unsigned long> mults;
  std::vector<double> knots;
  for (int i = 0; i <= spans; ++i) {
    knots.push_back(double(i) / spans);
    mults.push_back(i == 0 || i == spans ? 4 : 1);
  }
  return Spline(context, 3, points, mults, knots);
}

// Sign changes of y along the curve (the crossings with the x axis line).
int AxisCrossings(const GxCurve& c) {
  int count = 0;
  GxVector3d previous;
  c.EvaluatePoint(0.0, &previous);
  for (int i = 1; i <= 100000; ++i) {
    GxVector3d p;
    c.EvaluatePoint(i / 100000.0, &p);
    if ((p.y < 0) != (previous.y < 0)) ++count;
    previous = p;
  }
  return count;
}

}  // namespace

TEST(GxCCIGlobalSolver, MeetingsAndOverlapsOfATableOfPairs) {
  GxQmContext context;
  std::vector<GxVector3d> wavePoints;
  for (int i = 0; i < 10; ++i) wavePoints.push_back({double(i), 1.5 * std::sin(i * 1.9 + 0.3), 0.0});
  GxBSplineCurve* wave = Through(&context, wavePoints);
  GxBSplineCurve* copy = Through(&context, wavePoints);
  GxBSplineCurve* axis = Spline(&context, 1, {{-1, 0, 0}, {10, 0, 0}}, {2, 2}, {0, 1});
  GxBSplineCurve* above = Spline(&context, 1, {{-1, 5, 0}, {10, 5, 0}}, {2, 2}, {0, 1});
  // A loop: the curve crosses itself once.
  GxBSplineCurve* loop = Through(&context, {{0, 0, 0}, {4, 0, 0}, {4, 3, 0}, {2, 4, 0}, {0, 3, 0}, {0, -1, 0}, {2, -2, 0}});
  const double tolerance = 1e-8;
  struct Row {
    std::string name;
    const GxCurve* c;
    const GxCurve* d;
    int points;
    int ranges;
  };
  const Row rows[] = {
      {"wave and axis", wave, axis, AxisCrossings(*wave), 0},
      {"wave and a line above it", wave, above, 0, 0},
      {"a wave and its copy", wave, copy, 0, 1},
      {"a loop and itself", loop, loop, 1, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    GxSolutionArray found;
    bool solved = false;
    ASSERT_EQ(GxIntersectCurvesOnCaches(*row.c, {}, *row.d, {}, tolerance, found, &solved), kGxSuccess);
    ASSERT_TRUE(solved);
    int points = 0, ranges = 0;
    CountMeetings(*row.c, *row.d, found, tolerance, &points, &ranges);
    for (uint32_t i = 0; i < found.GetCount() && row.c == row.d; ++i) EXPECT_LT(found[i].a.t1, found[i].a.t2);
    EXPECT_EQ(points, row.points);
    EXPECT_EQ(ranges, row.ranges);
  }

  // Two copies overlap from end to end: found from their ends alone.
  GxSolutionArray overlaps;
  uint32_t general = 7;
  ASSERT_EQ(wave->FindEndOverlaps({}, *copy, {}, tolerance, &general, overlaps), kGxSuccess);
  EXPECT_EQ(general, 0u);
  ASSERT_EQ(overlaps.GetCount(), 1u);
  EXPECT_EQ(overlaps[0].kind, kGxSolutionRange);
  EXPECT_NEAR(overlaps[0].a.t1, 0.0, 1e-9);
  EXPECT_NEAR(overlaps[0].b.t1, 1.0, 1e-9);
  // Curves apart have no end contacts: the general solve must look.
  ASSERT_EQ(wave->FindEndOverlaps({}, *above, {}, tolerance, &general, overlaps), kGxSuccess);
  EXPECT_EQ(general, 1u);
  EXPECT_EQ(overlaps.GetCount(), 0u);
  delete wave;
  delete copy;
  delete axis;
  delete above;
  delete loop;
}

TEST(GxCCIGlobalSolver, MeetingsSeenAlongADirection) {
  GxQmContext context;
  const double down[3] = {0, 0, 1};
  // A cubic in z = 0 and one in z = 2 whose views along z cross twice.
  GxBSplineCurve* low = Through(&context, {{0, 0, 0}, {1, 2, 0}, {2, 2, 0}, {3, 0, 0}});
  GxBSplineCurve* high = Through(&context, {{-1, 1, 2}, {1, 0.5, 2}, {2, 0.5, 2}, {4, 1, 2}});
  GxSolutionArray found;
  ASSERT_EQ(low->SolveCurveCurve({}, *high, {}, kGxProblemIntersect, 1e-9, nullptr, down, 1, found), kGxSuccess);
  ASSERT_EQ(found.GetCount(), 2u);
  for (uint32_t i = 0; i < found.GetCount(); ++i) {
    GxVector3d p, q;
    ASSERT_EQ(low->EvaluatePoint(found[i].a.t1, &p), kGxSuccess);
    ASSERT_EQ(high->EvaluatePoint(found[i].a.t2, &q), kGxSuccess);
    EXPECT_NEAR(p.x, q.x, 1e-9);
    EXPECT_NEAR(p.y, q.y, 1e-9);
  }
  // Two straight segments in closed form, crossing and overlapping.
  GxBSplineCurve* a = Spline(&context, 1, {{0, 0, 0}, {2, 2, 0}}, {2, 2}, {0, 1});
  GxBSplineCurve* b = Spline(&context, 1, {{0, 2, 1}, {2, 0, 1}}, {2, 2}, {0, 1});
  GxBSplineCurve* c = Spline(&context, 1, {{1, 1, 3}, {3, 3, 3}}, {2, 2}, {0, 1});
  ASSERT_EQ(a->SolveCurveCurve({}, *b, {}, kGxProblemIntersect, 1e-9, nullptr, down, 1, found), kGxSuccess);
  ASSERT_EQ(found.GetCount(), 1u);
  EXPECT_EQ(found[0].kind, kGxSolutionPoint);
  EXPECT_NEAR(found[0].a.t1, 0.5, 1e-12);
  EXPECT_NEAR(found[0].a.t2, 0.5, 1e-12);
  ASSERT_EQ(a->SolveCurveCurve({}, *c, {}, kGxProblemIntersect, 1e-9, nullptr, down, 1, found), kGxSuccess);
  ASSERT_EQ(found.GetCount(), 1u);
  EXPECT_EQ(found[0].kind, kGxSolutionRange);
  // A zero direction is refused.
  const double none[3] = {0, 0, 0};
  EXPECT_EQ(a->SolveCurveCurve({}, *b, {}, kGxProblemIntersect, 1e-9, nullptr, none, 1, found), kGxBadArgument);
  delete low;
  delete high;
  delete a;
  delete b;
  delete c;
}

// A curve shorter than the tolerance counts as closed, and so does each
// of its halves: the end-overlap search halves it a bounded number of
// times and answers, instead of halving without end.
TEST(GxCCIGlobalSolver, EndOverlapsOfCurvesShorterThanTheToleranceEnd) {
  GxQmContext context;
  GxBSplineCurve* shortLine = Spline(&context, 1, {{0, 0, 0}, {0.1, 0, 0}}, {2, 2}, {0, 1});
  GxBSplineCurve* other = Spline(&context, 1, {{0, 0.05, 0}, {0.2, 0.05, 0}}, {2, 2}, {0, 1});
  GxSolutionArray overlaps;
  uint32_t general = 7;
  EXPECT_EQ(shortLine->FindEndOverlaps({}, *other, {}, 0.3, &general, overlaps), kGxSuccess);
  EXPECT_EQ(shortLine->FindEndOverlaps({}, *shortLine, {}, 0.3, &general, overlaps), kGxSuccess);
  delete shortLine;
  delete other;
}

TEST(GxCCIGlobalSolver, ACurveShorterThanTheToleranceIsHalvedOnlySoOften) {
  // Every piece of the small curve has its ends within the tolerance: each
  // counts as closed, and halving the pieces again and again would never
  // end. The end overlaps come back (or say the general solve must look).
  GxQmContext context;
  GxBSplineCurve* small = Through(&context, {{0, 0, 0}, {1e-8, 0, 0}, {1e-8, 1e-8, 0}, {0, 1e-8, 0}});
  GxBSplineCurve* copy = Through(&context, {{0, 0, 0}, {1e-8, 0, 0}, {1e-8, 1e-8, 0}, {0, 1e-8, 0}});
  GxSolutionArray overlaps;
  uint32_t general = 7;
  EXPECT_EQ(small->FindEndOverlaps({}, *copy, {}, 1e-6, &general, overlaps), kGxSuccess);
  EXPECT_LE(general, 1u);
  delete small;
  delete copy;
}
