// Point projection onto every curve kind finds the global nearest point
// (checked against dense sampling) from points on the curve, near a cusp,
// at and beyond the ends and far away; curve/curve intersection of
// transversal, tangent, overlapping, separate and many-times crossing
// pairs finds every meeting within the tolerance and classifies overlaps;
// bad input answers a status.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "../solvers/GxTestSolverCurves.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/nurbs/GwCurveRecord.h"

namespace {

// A curve that answers only the three operations every kind must have.
struct Helix : GxCurve {
  Helix() : GxCurve(3) {}
  // Writes out[0] through out[n], so the caller must supply room for n + 1 vectors. The unnamed
  // flag is ignored, because a helix has no knots where the two sides could differ.
  GxStatus Evaluate(double t, uint32_t n, bool, GxVector3d* out) const override {
    out[0] = {std::cos(t), std::sin(t), 0.2 * t};
    if (n >= 1) out[1] = {-std::sin(t), std::cos(t), 0.2};
    if (n >= 2) out[2] = {-std::cos(t), -std::sin(t), 0.0};
    for (uint32_t k = 3; k <= n; ++k) out[k] = {};
    return kGxSuccess;
  }
  // Asking for order 0 makes Evaluate write only out[0], so a single vector is enough room here.
  GxStatus EvaluatePoint(double t, GxVector3d* p) const override { return Evaluate(t, 0, true, p); }
  // The range from 0 to 12 is just short of two full turns (4 pi is about 12.57) and rises to z =
  // 2.4.
  GxExtent1d* GetNaturalInterval(GxExtent1d* i) const override {
    *i = {0.0, 12.0};
    return i;
  }
};

// A cubic through (x, sin x) pieces: crosses y = 0 near every multiple of
// pi.
GxBSplineCurve* Wave(GxContext* context, int periods) {
  // For periods = 2 this gives n = 16 and 19 control points, a quarter of pi apart in x, running
  // from 0 to about 14.14.
  std::vector<GxVector3d> points;
  std::vector<unsigned long> multiplicities;
  std::vector<double> knots;
  const int n = 8 * periods;
  for (int i = 0; i <= n + 2; ++i) {
    const double x = i * 3.14159265358979323846 / 4.0;
    // The shift of 0.2 keeps the curve's start off the axis: the first control point has y = 1.3
    // sin(-0.2), about -0.26. A start exactly on y = 0 would make the crossing count depend on how
    // an end point is counted.
    points.push_back({x, 1.3 * std::sin(x - 0.2), 0.0});
  }
  // A clamped cubic has three fewer spans than control points. With 19 points there are 16 spans
  // and 17 distinct knots, and the multiplicities add up to 4 + 15 + 4 = 23, which is the point
  // count plus degree plus one.
  const int spans = static_cast<int>(points.size()) - 3;
  for (int i = 0; i <= spans; ++i) {
    knots.push_back(i);
    multiplicities.push_back(i == 0 || i == spans ? 4 : 1);
  }
  return Spline(context, 3, points, multiplicities, knots);
}

// The result comes from points on the curve, so up to rounding it is never below the true minimum
// distance. Callers may therefore only require a solver to be no worse than this value, not equal
// to it.
double DenseNearest(const GxCurve& curve, const GxVector3d& point) {
  GxExtent1d range;
  curve.GetNaturalInterval(&range);
  double best = 1e300;
  const int samples = 40000;
  for (int i = 0; i <= samples; ++i) {
    GxVector3d c;
    // The product is formed first and is already a double when it is divided. Writing i / samples
    // on its own would be an integer division, giving 0 for every sample but the last.
    curve.EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / samples, &c);
    best = std::min(best, (c - point).Length());
  }
  return best;
}

// A curve of the fixture file: the degree, the distinct knots, their
// multiplicities, then x y z weight of each control point.
GxBSplineCurve* SplineFromFile(GxContext* context, const std::string& name) {
  std::ifstream in(std::string(QM_TEST_DATA_DIR) + "/curves/" + name);
  std::string line;
  std::vector<std::vector<double>> rows;
  while (std::getline(in, line)) {
    // Blank and comment lines are dropped before a row is created, so the row indices used below
    // count data lines only.
    if (line.empty() || line[0] == '#') continue;
    std::istringstream values(line);
    rows.emplace_back();
    // Reading a line stops at the first token that is not a number. A control point row cut short
    // this way is caught below by its size.
    for (double x = 0.0; values >> x;) rows.back().push_back(x);
  }
  // Four rows are the least that make a curve: degree, knots, multiplicities and one control
  // point. A file that cannot be opened yields no rows and also ends here with null, which the
  // caller has to check.
  if (rows.size() < 4 || rows[0].size() != 1) return nullptr;
  std::vector<unsigned long> multiplicities;
  for (double m : rows[2]) multiplicities.push_back(static_cast<unsigned long>(m));
  std::vector<GxVector3d> points;
  std::vector<double> weights;
  for (std::size_t i = 3; i < rows.size(); ++i) {
    if (rows[i].size() != 4) return nullptr;
    points.push_back({rows[i][0], rows[i][1], rows[i][2]});
    weights.push_back(rows[i][3]);
  }
  return Spline(context, static_cast<uint32_t>(rows[0][0]), points, multiplicities, rows[1], weights);
}

struct Kind {
  std::string name;
  // Not owned: some entries point at curves on the test's stack, others at heap curves that the
  // test deletes itself.
  GxCurve* curve;
  std::vector<GxVector3d> points;
};

}  // namespace

TEST(GxCurveSolvers, ProjectionFindsTheGlobalNearestPointOnEveryKind) {
  // Declared first so that it outlives the curves made with it; the heap curves are deleted at the
  // end of the test, before it goes out of scope.
  GxQmContext context;
  // A cubic with a corner at (3, 3): its knot 0.5 has multiplicity 3.
  GxBSplineCurve* cusp = Spline(&context, 3, {{0, 0, 0}, {1, 1, 0}, {2, 1.5, 0}, {3, 3, 0}, {4, 1.5, 0}, {5, 1, 0},
                                              {6, 0, 0}},
                                {4, 3, 4}, {0.0, 0.5, 1.0});
  // x = s^2, y = s^3 for s in [-1, 1]: a cusp at the origin, inside its
  // one Bezier span (u = 0.5).
  GxBSplineCurve* spanCusp =
      Spline(&context, 3, {{1, -1, 0}, {-1.0 / 3.0, 1, 0}, {-1.0 / 3.0, -1, 0}, {1, 1, 0}}, {4, 4}, {0.0, 1.0});
  // Two periods give 16 spans with several humps, so many local minima compete and a search that
  // settles for the first one fails the comparison with the samples.
  GxBSplineCurve* wave = Wave(&context, 2);
  // The double knot at 0.5 on a degree 2 curve makes it pass through the third control point (0,
  // 1, 0), where its tangent direction may turn. The multiplicities 3 + 2 + 3 match five points
  // plus degree plus one.
  GxBSplineCurve* rational = Spline(&context, 2, {{1, 0, 0}, {1, 1, 1}, {0, 1, 0}, {-1, 1, 1}, {-1, 0, 2}},
                                    {3, 2, 3}, {0.0, 0.5, 1.0}, {1.0, 0.5, 1.0, 2.0, 1.0});
  std::vector<GxVector3d> ninePoints;
  for (int i = 0; i < 12; ++i) ninePoints.push_back({double(i), std::sin(i * 1.7) * 2.0, std::cos(i * 0.9)});
  // Twelve points and degree 9 need 22 knots, here 10 + 1 + 1 + 10.
  GxBSplineCurve* nine = Spline(&context, 9, ninePoints, {10, 1, 1, 10}, {0.0, 0.3, 0.6, 1.0});
  GxLine* line = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {0, 0, 0}, {2, 1, 0}, line), kGxSuccess);
  // The arc leaves out the quarter from 270 to 360 degrees. The probe (1, -1.5, 0) lies in that
  // gap, so its nearest point is the arc's end at (0, -2, 0) and not the foot of a perpendicular.
  GxCircle circle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 270}, 2.0, 3);
  GxEllipse ellipse({1, 1, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 3.0, 1.0, 3);
  Helix helix;
  // A real part's edge (degree 8, rational, 17 spans): the point at its
  // start was once answered 15 away at an inner foot.
  GxBSplineCurve* edge = SplineFromFile(&context, "rational-degree8-edge.txt");
  // Stops the test if the fixture is missing or malformed, before the pointer is put in the table
  // and dereferenced.
  ASSERT_NE(edge, nullptr);
  const GxVector3d far{100, 50, 20};
  const std::vector<Kind> kinds = {
      {"cusp", cusp, {{3, 3.5, 0}, {3, 2.9, 0}, {2.5, 2.2, 0.1}, {-1, -0.5, 0}, {7, -0.2, 0}, {6, 0, 0}, far}},
      {"cusp inside a span", spanCusp, {{-0.2, 0.05, 0}, {-0.05, 0, 0}, {-0.3, -0.2, 0.1}, {0.5, 0, 0}, far}},
      {"wave", wave, {{3, 0, 0}, {7, 0.3, 0}, {-2, 0, 0}, {20, 0, 0}, {4, 5, 1}, far}},
      {"rational", rational, {{0, 0, 0}, {0.5, 0.5, 0.5}, {2, 0, 0}, {-1, -1, 2}, far}},
      {"degree 9", nine, {{5, 0, 0}, {0, 0, 1}, {11, 0, 0}, {6, 3, 0}, far}},
      {"line", line, {{1, 0.5, 0}, {-1, 0, 0}, {3, 3, 0}, {1, -2, 1}, far}},
      {"circle", &circle, {{0, 0, 0}, {3, 0, 0}, {1, -1.5, 0}, {0.1, -3, 0}, {-1, -1, 2}, far}},
      {"ellipse", &ellipse, {{1, 1, 0}, {1.5, 1.2, 0}, {5, 1, 0}, {1, -3, 0.5}, far}},
      {"helix", &helix, {{1, 0, 0}, {0, 0, 1}, {2, 0, 3}, {0, 0, -4}, far}},
      {"degree 8 edge", edge,
       {{-107.99940302816842, -0.099999999999892647, -7.0002000008000032}, {-92.0006, -0.1, -7.0002},
        {-108.5, 0.0, -7.0}, {-100.0, -9.5, -8.7}, {-100.0, 0.0, 0.0}, far}},
  };
  // Several probes have a nearest point that a plain perpendicularity equation misses or cannot
  // settle. From (3, 3.5, 0) the cusp's corner is nearest, although neither one-sided tangent
  // there is perpendicular to the line to the probe. From the circle's centre all points tie at
  // distance 2, and one answer is still required.
  for (const Kind& kind : kinds) {
    GxExtent1d range;
    kind.curve->GetNaturalInterval(&range);
    for (const GxVector3d& point : kind.points) {
      GxSolutionArray solutions;
      ASSERT_EQ(kind.curve->SolvePointDistance(range, kGxProblemNearest, point, 1e-10, nullptr, nullptr, 0, solutions),
                kGxSuccess)
          << kind.name;
      ASSERT_EQ(solutions.GetCount(), 1u) << kind.name;
      const double t = solutions[0].a.t1;
      // The bounds are compared without slack: a parameter even slightly outside the interval is a
      // failure.
      EXPECT_GE(t, range.m_dMin);
      EXPECT_LE(t, range.m_dMax);
      GxVector3d on;
      ASSERT_EQ(kind.curve->EvaluatePoint(t, &on), kGxSuccess);
      // The reported distance has to be that of the reported parameter. This is held to 1e-12,
      // tighter than the tolerance of the solve, because both numbers describe the same evaluated
      // point.
      EXPECT_NEAR((on - point).Length(), solutions[0].a.value, 1e-12) << kind.name;
      const double dense = DenseNearest(*kind.curve, point);
      // The check is one-sided because the samples can only overestimate the minimum. A local
      // minimum elsewhere on the curve would exceed the bound, while a more exact answer than the
      // samples passes.
      EXPECT_LE(solutions[0].a.value, dense + 1e-9)
          << kind.name << " from (" << point.x << ", " << point.y << ", " << point.z << ")";
    }
  }
  // Every foot of a perpendicular when asked for all of them: the wave's
  // crests seen from below; the nearest points asked for all keep only
  // those of the best distance.
  GxSolutionArray all;
  // The empty interval stands for the whole curve, here and in the calls below. The argument 1
  // before the array asks for all solutions, where 0 asked for a single one.
  ASSERT_EQ(wave->SolvePointDistance({}, kGxProblemAllFeet, {6, -20, 0}, 1e-10, nullptr, nullptr, 1, all),
            kGxSuccess);
  EXPECT_GE(all.GetCount(), 2u);
  ASSERT_EQ(wave->SolvePointDistance({}, kGxProblemNearest, {6, -20, 0}, 1e-10, nullptr, nullptr, 1, all),
            kGxSuccess);
  // The array still held the feet from the call before, so a count of one also shows that each
  // solve replaces the contents and does not append.
  ASSERT_EQ(all.GetCount(), 1u);
  EXPECT_LE(all[0].a.value, DenseNearest(*wave, {6, -20, 0}) + 1e-9);
  // Points at a distance, and the farthest point.
  const double radius = 2.5;
  ASSERT_EQ(line->SolvePointDistance({0, 1}, kGxProblemAtDistance, {1, 0.5, 0}, 1e-10, &radius, nullptr, 1, all),
            kGxSuccess);
  // The probe is the middle of a segment of length sqrt(5), so no point of it is farther than
  // about 1.12 and none lies at 2.5. Having no solution is a success with an empty array, not an
  // error.
  EXPECT_EQ(all.GetCount(), 0u);
  const double near = 1.0;
  ASSERT_EQ(cusp->SolvePointDistance({}, kGxProblemAtDistance, {3, 2.9, 0}, 1e-10, &near, nullptr, 1, all),
            kGxSuccess);
  // The curve is symmetric about x = 3 and the probe lies on that axis just under the corner, so
  // each branch reaches distance 1 once.
  EXPECT_EQ(all.GetCount(), 2u);
  for (uint32_t i = 0; i < all.GetCount(); ++i) EXPECT_NEAR(all[i].a.value, 1.0, 1e-10);
  // The wanted distance is passed through a pointer, and the at-distance problem cannot do without
  // it. A null pointer is answered with this status.
  EXPECT_EQ(cusp->SolvePointDistance({}, kGxProblemAtDistance, {3, 2.9, 0}, 1e-10, nullptr, nullptr, 1, all),
            kGxOutOfMemory);
  ASSERT_EQ(ellipse.SolvePointDistance({}, kGxProblemFarthest, {1, 1, 0}, 1e-10, nullptr, nullptr, 0, all),
            kGxSuccess);
  // The probe is the ellipse's centre, so both ends of the long axis tie at distance 3. Since only
  // one solution is asked for, the tie must still come back as one entry.
  ASSERT_EQ(all.GetCount(), 1u);
  EXPECT_NEAR(all[0].a.value, 3.0, 1e-10);

  // On-curve tests with a direction at the start.
  uint32_t found = 0;
  double t = 0, distance = 0;
  const GxVector3d along{1, 1, 0}, against{-1, -1, 0};
  // The first control leg runs from (0, 0) to (1, 1), so the tangent at the start agrees with
  // along. The second call tests the same point against the opposite direction and must reject it
  // although its distance is zero.
  ASSERT_EQ(cusp->IsPointOnCurveInDirection({0, 1}, {0, 0, 0}, &along, 1e-9, nullptr, &found, &t, &distance),
            kGxSuccess);
  EXPECT_EQ(found, 1u);
  EXPECT_EQ(t, 0.0);
  ASSERT_EQ(cusp->IsPointOnCurveInDirection({0, 1}, {0, 0, 0}, &against, 1e-9, nullptr, &found, &t, &distance),
            kGxSuccess);
  EXPECT_EQ(found, 0u);
  // The point is 0.1 above the corner, a hundred times the tolerance. The miss is reported through
  // found, while the status stays a success.
  ASSERT_EQ(cusp->IsPointOnCurve({0, 1}, {3, 3.1, 0}, 1e-3, nullptr, &found, &t, &distance), kGxSuccess);
  EXPECT_EQ(found, 0u);
  // A start close to the corner at 0.5: the solve has to arrive at a place where the tangent
  // jumps, and still hit the parameter to 1e-9.
  const double start = 0.45;
  ASSERT_EQ(cusp->IsPointOnCurve({0, 1}, {3, 3, 0}, 1e-9, &start, &found, &t, &distance), kGxSuccess);
  EXPECT_EQ(found, 1u);
  EXPECT_NEAR(t, 0.5, 1e-9);

  // Beyond the end along the tangent line, with the extension.
  ASSERT_EQ(cusp->SolvePointDistanceExtended({0, 1}, kGxProblemNearest, {7, -1, 0}, 1e-10, nullptr, nullptr, 0, all,
                                             true),
            kGxSuccess);
  ASSERT_EQ(all.GetCount(), 1u);
  // The last control leg goes from (5, 1) to (6, 0), so (7, -1) lies exactly on the tangent line
  // past the end. Only a parameter above the interval's upper bound 1 can describe it.
  EXPECT_GT(all[0].a.t1, 1.0);
  // The circle, the ellipse and the helix live on the stack and must not be deleted here.
  delete cusp;
  delete spanCusp;
  delete wave;
  delete rational;
  delete nine;
  delete line;
  delete edge;
}

// The points at a distance halfway between the nearest and the farthest,
// seen from near and from far: as many as the distance crosses that value
// on dense samples, each at the distance.
TEST(GxCurveSolvers, EveryPointAtAGivenDistanceIsFoundNearAndFar) {
  GxQmContext context;
  auto* circle = new (&context) GxCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  GxBSplineCurve* cubic = Cubic(&context, {{0, 0, 0}, {1, 2, 0}, {2, -1, 0.5}, {3, 1, 0}, {4, 0, 0}});
  ASSERT_NE(cubic, nullptr);
  // A unit vector (0.2304 + 0.36 + 0.4096 = 1), so away is the probe's true distance from the
  // origin.
  const GxVector3d direction{0.48, 0.6, 0.64};
  // The casts give both list entries one type, without which the element type of the braced list
  // could not be deduced.
  for (const GxCurve* curve : {static_cast<const GxCurve*>(circle), static_cast<const GxCurve*>(cubic)}) {
    GxExtent1d range;
    curve->GetNaturalInterval(&range);
    // From 5000 away the distances to the unit circle vary by at most 2, so the solver has to find
    // crossings in a small variation on top of a large number.
    for (double away : {3.0, 50.0, 100.0, 300.0, 5000.0}) {
      const GxVector3d point = away * direction;
      const int samples = 20000;
      std::vector<double> distances;
      for (int i = 0; i <= samples; ++i) {
        GxVector3d c;
        curve->EvaluatePoint(range.m_dMin + (range.m_dMax - range.m_dMin) * i / samples, &c);
        distances.push_back((c - point).Length());
      }
      const double lo = *std::min_element(distances.begin(), distances.end());
      const double hi = *std::max_element(distances.begin(), distances.end());
      // Halfway between the extremes the distance is passed through and not merely touched, so
      // counting sign changes is reliable.
      const double value = 0.5 * (lo + hi);
      uint32_t expected = 0;
      // Counts the neighbouring samples that lie on different sides of the value. For the circle
      // the distance falls and rises once per turn, which gives two.
      for (int i = 1; i <= samples; ++i) expected += (distances[i - 1] < value) != (distances[i] < value) ? 1 : 0;
      GxSolutionArray found;
      ASSERT_EQ(curve->SolvePointDistance({}, kGxProblemAtDistance, point, 1e-10, &value, nullptr, 1, found),
                kGxSuccess);
      SCOPED_TRACE(std::string(curve == circle ? "circle" : "cubic") + " from " + std::to_string(away));
      EXPECT_EQ(found.GetCount(), expected);
      for (uint32_t i = 0; i < found.GetCount(); ++i) {
        GxVector3d c;
        ASSERT_EQ(curve->EvaluatePoint(found[i].a.t1, &c), kGxSuccess);
        // The allowance grows with the distance, from about 3e-9 in the nearest case to 5e-6 at
        // 5000, since rounding in the subtracted coordinates grows as well.
        EXPECT_NEAR((c - point).Length(), value, 1e-9 * value);
      }
    }
  }
  delete circle;
  delete cubic;
}

TEST(GxCurveSolvers, IntersectionsOfATableOfPairs) {
  GxQmContext context;
  GxBSplineCurve* wave = Wave(&context, 2);
  GxLine* axis = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {-1, 0, 0}, {14, 0, 0}, axis), kGxSuccess);
  GxLine* tangent = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {-2, 1, 0}, {2, 1, 0}, tangent), kGxSuccess);
  GxLine* chord = nullptr;
  // Cuts the unit circle at 30 and 150 degrees, at x of about 0.866 either side.
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {-2, 0.5, 0}, {2, 0.5, 0}, chord), kGxSuccess);
  GxLine* away = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {-2, 3, 0}, {2, 3, 0}, away), kGxSuccess);
  GxCircle unit({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  GxCircle upper({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 180}, 1.0, 3);
  GxCircle left({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {90, 270}, 1.0, 3);
  // With half axes 1.5 and 0.5 the ellipse leaves the unit circle along x and stays inside it
  // along y, so it crosses once in each quadrant.
  GxEllipse crossing({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.5, 0.5, 3);
  // A second object with equal data, so the overlap has to be found from the geometry and not from
  // comparing pointers.
  GxBSplineCurve* waveCopy = Wave(&context, 2);
  // The crossings of the wave with the axis, counted on dense samples.
  int crossings = 0;
  GxVector3d previous;
  wave->EvaluatePoint(0.0, &previous);
  GxExtent1d waveRange;
  wave->GetNaturalInterval(&waveRange);
  for (int i = 1; i <= 100000; ++i) {
    GxVector3d p;
    wave->EvaluatePoint(waveRange.m_dMax * i / 100000, &p);
    // A sample at exactly y = 0 counts as above the axis, so passing through it adds one crossing
    // and not two.
    if ((p.y < 0) != (previous.y < 0)) ++crossings;
    previous = p;
  }
  // Guards the comparison below: if the wave were flat or shifted off the axis, a count of zero
  // could match a solver that finds nothing.
  ASSERT_GE(crossings, 4);
  struct Pair {
    const char* name;
    const GxCurve* c;
    const GxCurve* d;
    // Isolated points and overlap ranges are counted apart, so an overlap reported as a string of
    // points fails on both numbers.
    int points;
    int ranges;
  };
  const Pair pairs[] = {
      {"wave and axis (many)", wave, axis, crossings, 0},
      {"circle and tangent line", &unit, tangent, 1, 0},
      {"circle and chord", &unit, chord, 2, 0},
      {"circle and a line away", &unit, away, 0, 0},
      {"circle and ellipse", &unit, &crossing, 4, 0},
      {"half circles overlapping by a quarter", &upper, &left, 0, 1},
      {"a wave and its copy", wave, waveCopy, 0, 1},
  };
  const double tolerance = 1e-8;
  for (const Pair& pair : pairs) {
    GxSolutionArray found;
    ASSERT_EQ(pair.c->IntersectCurve({}, *pair.d, {}, tolerance, found), kGxSuccess) << pair.name;
    SCOPED_TRACE(pair.name);
    int points = 0, ranges = 0;
    CountMeetings(*pair.c, *pair.d, found, tolerance, &points, &ranges);
    EXPECT_EQ(points, pair.points) << pair.name;
    EXPECT_EQ(ranges, pair.ranges) << pair.name;
  }
  // The overlap of the two half circles runs from 90 to 180 degrees.
  uint32_t count = 0;
  GxSolution overlaps[2];
  ASSERT_EQ(upper.ComputeOverlapWith({}, left, {}, tolerance, nullptr, nullptr, &count, overlaps), kGxSuccess);
  ASSERT_EQ(count, 1u);
  GxVector3d a, b;
  // For a range, a holds its beginning and b its end, and t1 is the parameter on the curve the
  // method was called on.
  upper.EvaluatePoint(overlaps[0].a.t1, &a);
  upper.EvaluatePoint(overlaps[0].b.t1, &b);
  EXPECT_NEAR((a - GxVector3d{0, 1, 0}).Length(), 0.0, 1e-8);
  EXPECT_NEAR((b - GxVector3d{-1, 0, 0}).Length(), 0.0, 1e-8);
  // These two meet at two points but share no stretch. The count still holds 1 from the call
  // before, so the zero must have been written.
  ASSERT_EQ(unit.ComputeOverlapWith({}, *chord, {}, tolerance, nullptr, nullptr, &count, overlaps), kGxSuccess);
  EXPECT_EQ(count, 0u);
  // Closest approach of two curves that do not meet.
  GxSolutionArray nearest;
  ASSERT_EQ(unit.SolveCurveCurve({}, *away, {}, kGxProblemNearest, tolerance, nullptr, nullptr, 0, nearest),
            kGxSuccess);
  ASSERT_EQ(nearest.GetCount(), 1u);
  // The circle's top at y = 1 faces the line at y = 3.
  EXPECT_NEAR(nearest[0].a.value, 2.0, 1e-9);
  delete wave;
  delete waveCopy;
  delete axis;
  delete tangent;
  delete chord;
  delete away;
}

namespace {

// A uniform cubic through the ring of points and round again, closed with
// continuous derivatives, clamped on [0, number of points].
GxBSplineCurve* ClosedRing(GxContext* context, const std::vector<GxVector3d>& ring) {
  std::vector<GxVector3d> points = ring;
  // Repeating as many points as the degree makes the last span run into the first with matching
  // position and derivatives. The ring must have at least three points, as the first three are
  // read here.
  for (int i = 0; i < 3; ++i) points.push_back(ring[i]);
  const int count = static_cast<int>(points.size());
  std::vector<unsigned long> multiplicities(count + 4, 1);
  std::vector<double> knots;
  // The knots start at -3 so that the cubic's valid range begins at 0. A ring of 6 gives 9 control
  // points and 13 knots from -3 to 9, and the part kept is [0, 6].
  for (int i = 0; i < count + 4; ++i) knots.push_back(i - 3.0);
  GxTA<GxVector3d> p;
  for (const GxVector3d& x : points) p.Add(x);
  GxTA<unsigned long> m;
  for (unsigned long x : multiplicities) m.Add(x);
  GxTA<double> k;
  for (double x : knots) k.Add(x);
  const double part[2] = {0.0, static_cast<double>(ring.size())};
  GxBSplineCurve* curve = nullptr;
  // An ASSERT cannot be used in a function that returns a value. On failure this records the error
  // and the caller gets whatever curve holds, null unless the call set it, so the callers check
  // for null.
  EXPECT_EQ(GxBSplineCurve::CreateWithMultiplicities(context, 3, 3, p, kGxCurveFormGeneral, m, k, 1, nullptr, part,
                                                     curve),
            kGxSuccess);
  return curve;
}

}  // namespace

// A curve crosses itself only where it really does: the start and end of
// a closed curve meeting at its seam is no crossing.
TEST(GxCurveSolvers, ACurveCrossesItselfOnlyWhereItReallyDoes) {
  GxQmContext context;
  // A figure-eight crossing itself once near the origin, its seam on the
  // right lobe.
  const std::vector<GxVector3d> lobes = {{1, 1, 0}, {2, 0, 0}, {1, -1, 0}, {-1, 1, 0}, {-2, 0, 0}, {-1, -1, 0}};
  // The seam is at (P0 + 4 P1 + P2) / 6 = (5/3, 0), well away from the crossing. By symmetry the
  // curve passes the origin at parameters 1.5 and 4.5.
  GxBSplineCurve* eight = ClosedRing(&context, lobes);
  GxBSplineCurve* openEight = ClosedRing(&context, lobes);
  ASSERT_TRUE(eight != nullptr && openEight != nullptr);
  // Cuts off the last half span so that the ends no longer meet. Both passes through the origin,
  // at 1.5 and 4.5, stay inside [0, 5.5], so one crossing is still expected.
  ASSERT_EQ(openEight->Trim({0.0, 5.5}), kGxSuccess);
  auto* circle = new (&context) GxCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  GxBSplineCurve* loop = ClosedRing(&context, {{1, 0, 0}, {0, 1, 0}, {-1, 0, 0}, {0, -1, 0.5}});
  // Neighbouring sides share their corner points, and the first and last sides share the start
  // point. None of these contacts may be reported as a crossing.
  GxBSplineCurve* square =
      Spline(&context, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 0}}, {2, 1, 1, 1, 2}, {0, 1, 2, 3, 4});
  ASSERT_TRUE(loop != nullptr && square != nullptr);
  struct Case {
    const char* name;
    const GxCurve* curve;
    uint32_t crossings;
  };
  const Case cases[] = {
      {"closed figure-eight", eight, 1}, {"open figure-eight", openEight, 1}, {"circle", circle, 0},
      {"smooth closed loop", loop, 0},   {"closed square", square, 0},
  };
  const double tolerance = 1e-7;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GxSolutionArray found;
    ASSERT_EQ(c.curve->SelfIntersect({}, tolerance, found), kGxSuccess);
    EXPECT_EQ(found.GetCount(), c.crossings);
    for (uint32_t i = 0; i < found.GetCount(); ++i) {
      EXPECT_EQ(found[i].kind, kGxSolutionPoint);
      // Both parameters belong to the same curve. The strict order rules out a point paired with
      // itself and gives each crossing one form, so it is not listed a second time with the two
      // swapped.
      EXPECT_LT(found[i].a.t1, found[i].a.t2);
      GxVector3d x, y;
      c.curve->EvaluatePoint(found[i].a.t1, &x);
      c.curve->EvaluatePoint(found[i].a.t2, &y);
      EXPECT_LE((x - y).Length(), tolerance);
      EXPECT_LE(x.Length(), 0.5);  // the crossing lies near the origin
    }
  }
  delete eight;
  delete openEight;
  delete circle;
  delete loop;
  delete square;
}

// Curves that touch without crossing meet at one point, whatever the
// tolerance; a true overlap stays a range.
TEST(GxCurveSolvers, ATangencyIsOnePointAndAnOverlapARange) {
  GxQmContext context;
  auto* circle = new (&context) GxCircle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  // Its centre is 2 away from that of the unit circle, the sum of the radii, so the two touch only
  // at (1, 0, 0).
  auto* beside = new (&context) GxCircle({2, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  GxBSplineCurve* above = Line(&context, {-2, 1, 0}, {2, 1, 0});
  GxLine* tangent = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {-2, 1, 0}, {2, 1, 0}, tangent), kGxSuccess);
  // y = (1 - 2u)^2 over x = 2u - 1: touches the axis at the origin.
  GxBSplineCurve* parabola = Spline(&context, 2, {{-1, 1, 0}, {0, -1, 0}, {1, 1, 0}}, {3, 3}, {0.0, 1.0});
  GxBSplineCurve* axis = Line(&context, {-2, 0, 0}, {2, 0, 0});
  GxBSplineCurve* cubic = Cubic(&context, {{0, 0, 0}, {1, 2, 0}, {2, -1, 0.5}, {3, 1, 0}, {4, 0, 0}});
  GxBSplineCurve* part = Cubic(&context, {{0, 0, 0}, {1, 2, 0}, {2, -1, 0.5}, {3, 1, 0}, {4, 0, 0}});
  ASSERT_TRUE(above != nullptr && parabola != nullptr && axis != nullptr && cubic != nullptr && part != nullptr);
  // The part keeps the cubic's control data but only the stretch [0.2, 0.7], so all of it lies on
  // the full curve.
  ASSERT_EQ(part->Trim({0.2, 0.7}), kGxSuccess);
  struct Pair {
    const char* name;
    const GxCurve* c;
    const GxCurve* d;
    GxVector3d touch;
  };
  const Pair tangencies[] = {
      {"circle and a B-spline tangent", circle, above, {0, 1, 0}},
      {"circle and a tangent line", circle, tangent, {0, 1, 0}},
      {"parabola and the axis", parabola, axis, {0, 0, 0}},
      {"circles touching", circle, beside, {1, 0, 0}},
  };
  for (double tolerance : {1e-9, 1e-7, 1e-4}) {
    for (const Pair& pair : tangencies) {
      SCOPED_TRACE(::testing::Message() << pair.name << " at " << tolerance);
      GxSolutionArray found;
      ASSERT_EQ(pair.c->IntersectCurve({}, *pair.d, {}, tolerance, found), kGxSuccess);
      // Around a touch the curves stay within the tolerance over a whole stretch. The gap between
      // the circle and its tangent is about x^2 / 2, so at 1e-4 that stretch reaches about 0.014
      // to either side, and it must still collapse to one point.
      ASSERT_EQ(found.GetCount(), 1u);
      EXPECT_EQ(found[0].kind, kGxSolutionPoint);
      GxVector3d x, y;
      pair.c->EvaluatePoint(found[0].a.t1, &x);
      pair.d->EvaluatePoint(found[0].a.t2, &y);
      EXPECT_LE((x - y).Length(), tolerance);
      // The position along a tangency is only known to the order of the square root of the
      // tolerance: the bound is 0.03 at 1e-4 and about 1e-4 at 1e-9.
      EXPECT_LE((x - pair.touch).Length(), 3.0 * std::sqrt(tolerance));
    }
    GxSolutionArray found;
    ASSERT_EQ(cubic->IntersectCurve({}, *part, {}, tolerance, found), kGxSuccess);
    ASSERT_EQ(found.GetCount(), 1u);
    EXPECT_EQ(found[0].kind, kGxSolutionRange);
  }
  delete circle;
  delete beside;
  delete above;
  delete tangent;
  delete parabola;
  delete axis;
  delete cubic;
  delete part;
}

TEST(GxCurveSolvers, BadInputGivesAStatusAndEveryLoopEnds) {
  GxQmContext context;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  GxCircle circle({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  GxSolutionArray solutions;
  EXPECT_EQ(circle.SolvePointDistance({}, kGxProblemNearest, {nan, 0, 0}, 1e-9, nullptr, nullptr, 0, solutions),
            kGxBadArgument);
  // NaN compares false with everything, so a test such as tolerance < 0 lets it through; a solver
  // that then loops until an error drops below it might never stop.
  EXPECT_EQ(circle.IntersectCurve({}, circle, {}, nan, solutions), kGxBadArgument);
  GxTA<GxVector3d> points;
  // With both tolerances zero nothing says how fine the chords should be. One of them alone is
  // enough, as the later call with 1e-3 and 0 shows.
  EXPECT_EQ(circle.Tessellate({}, 0.0, 0.0, 4, nullptr, points), kGxDegenerate);
  // A borrowed record whose data went bad after the curve was made.
  GwCurve* data = CubicWithNaNPoint(&context);
  ASSERT_NE(data, nullptr);
  GxBSplineCurve bad(data, 3, 1);
  EXPECT_FALSE(bad.PassesValidityCheck(0, nullptr));
  GxVector3d out[2];
  EXPECT_EQ(bad.Evaluate(0.5, 1, true, out), kGxBadArgument);
  // Any failure status will do for the solvers from here on; what matters is that each call
  // returns and does not report success on NaN data.
  EXPECT_NE(bad.SolvePointDistance({}, kGxProblemNearest, {0, 0, 0}, 1e-9, nullptr, nullptr, 0, solutions),
            kGxSuccess);
  EXPECT_NE(bad.IntersectCurve({}, circle, {}, 1e-9, solutions), kGxSuccess);
  EXPECT_NE(bad.Tessellate({}, 0.1, 10.0, 4, nullptr, points), kGxSuccess);
  double length = 0.0;
  EXPECT_NE(bad.ComputeLength({}, 1e-9, &length), kGxSuccess);
  // The curve bad still exists but only borrowed the record, so the test frees it, and only after
  // the last call that reads it.
  GxFree(data);
  // A tessellation honours its tolerances and ends at the interval's end.
  GxTA<double> parameters;
  ASSERT_EQ(circle.Tessellate({}, 1e-3, 0.0, 4, &parameters, points), kGxSuccess);
  ASSERT_GE(points.GetCount(), 5u);
  EXPECT_EQ(parameters[parameters.GetCount() - 1], 1.0);
  for (uint32_t i = 1; i < points.GetCount(); ++i) {
    GxVector3d middle;
    circle.EvaluatePoint(0.5 * (parameters[i - 1] + parameters[i]), &middle);
    // Halfway between two parameters the circle is farthest from the chord, so this measures the
    // chord error itself, with a tenth of the tolerance as slack.
    EXPECT_LE((middle - 0.5 * (points[i - 1] + points[i])).Length(), 1.1e-3);
  }
  ASSERT_EQ(circle.ComputeLength({}, 1e-10, &length), kGxSuccess);
  EXPECT_NEAR(length, 2.0 * 3.14159265358979323846, 1e-9);
}

TEST(GxCurveSolvers, LocalSolvesAndProjectionWithinADistance) {
  GxQmContext context;
  GxCircle unit({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 360}, 1.0, 3);
  GxLine* chord = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {-2, 0.5, 0}, {2, 0.5, 0}, chord), kGxSuccess);
  // From near each crossing, the crossing there.
  for (double start : {0.05, 0.45}) {
    uint32_t found = 0;
    double s = 0, t = 0, distance = 1;
    // The crossings are at 30 and 150 degrees, parameters 1/12 and 5/12 of the turn. The starts
    // 0.05 and 0.45 lie near one each, and the sign of x tells which was reached.
    ASSERT_EQ(unit.IntersectCurveLocally({}, *chord, {}, 1e-9, start, 0.5, &found, &s, &t, &distance), kGxSuccess);
    ASSERT_EQ(found, 1u);
    GxVector3d p;
    unit.EvaluatePoint(s, &p);
    EXPECT_NEAR(p.y, 0.5, 1e-9);
    EXPECT_EQ(p.x > 0, start < 0.25);
  }
  GxLine* away = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(&context, 3, {-2, 3, 0}, {2, 3, 0}, away), kGxSuccess);
  uint32_t found = 1;
  double s = 0, t = 0, distance = 0;
  // A local solve that finds no meeting still succeeds. Here found starts at 1, so the zero must
  // come from the call.
  ASSERT_EQ(unit.IntersectCurveLocally({}, *away, {}, 1e-9, 0.2, 0.5, &found, &s, &t, &distance), kGxSuccess);
  EXPECT_EQ(found, 0u);
  GxSolution solution{};
  ASSERT_EQ(unit.SolveCurveCurveLocally({}, *away, {}, kGxProblemNearest, 1e-9, nullptr, nullptr, 0.2, 0.5, &found,
                                        &solution),
            kGxSuccess);
  ASSERT_EQ(found, 1u);
  EXPECT_NEAR(solution.a.value, 2.0, 1e-9);
  // Within a distance: the nearer of the circle's points only.
  GxSolutionArray within;
  // The circle's top is 0.5 from the point and its bottom 2.5, so a limit of 1.0 keeps just the
  // top. The limit of 0.4 in the second call excludes both, again without an error.
  ASSERT_EQ(unit.SolvePointDistanceWithin({}, {0, 1.5, 0}, 1e-9, 1.0, 1, false, within), kGxSuccess);
  ASSERT_EQ(within.GetCount(), 1u);
  EXPECT_NEAR(within[0].a.value, 0.5, 1e-9);
  ASSERT_EQ(unit.SolvePointDistanceWithin({}, {0, 1.5, 0}, 1e-9, 0.4, 1, false, within), kGxSuccess);
  EXPECT_EQ(within.GetCount(), 0u);
  delete chord;
  delete away;
}

// The on-curve test answers by the distance on either side of the
// tolerance, with and without a start, also just beyond an end (outside
// the box of the control points but within the tolerance of the curve) and
// far away; what the solves refuse stays refused.
TEST(GxCurveSolvers, OnCurveTestsAnswerByTheDistanceWithinAndBeyondTheTolerance) {
  GxQmContext context;
  std::vector<GxVector3d> points;
  std::vector<double> weights;
  for (int i = 0; i < 8; ++i) {
    points.push_back({double(i), std::sin(i * 1.1), 0.3 * std::cos(i * 0.6)});
    // The weights stay between 1 and 1.4, so they are positive and unequal, and the second curve
    // is truly rational.
    weights.push_back(1.0 + 0.4 * std::sin(i * 0.8) * std::sin(i * 0.8));
  }
  const std::vector<unsigned long> mults = {4, 1, 1, 1, 1, 4};
  const std::vector<double> knots = {0.0, 0.2, 0.4, 0.6, 0.8, 1.0};
  // The owners are declared after the context and so are destroyed before it.
  std::unique_ptr<GxBSplineCurve> curves[2] = {std::unique_ptr<GxBSplineCurve>(Spline(&context, 3, points, mults, knots)),
                                               std::unique_ptr<GxBSplineCurve>(Spline(&context, 3, points, mults, knots, weights))};
  const double tol = 1e-6;
  for (const auto& curve : curves) {
    for (double u : {0.0, 0.13, 0.5, 0.77, 1.0}) {
      GxVector3d c[2];
      ASSERT_EQ(curve->Evaluate(u, 1, true, c), kGxSuccess);
      // The cross product is perpendicular to the tangent, so a step along it leaves the curve
      // directly and the step's length is the distance to it, to first order.
      GxVector3d n = Cross(c[1], GxVector3d{0.1, 0.2, 1.0});
      n = (1.0 / n.Length()) * n;
      GxVector3d T = (1.0 / c[1].Length()) * c[1];
      // Beside the curve, and at the ends also beyond them along the
      // tangent (outside the control box).
      std::vector<std::pair<GxVector3d, bool>> probes = {{c[0] + 0.5 * tol * n, true}, {c[0] + 3.0 * tol * n, false}};
      if (u == 0.0) probes.push_back({c[0] - 0.5 * tol * T, true});
      if (u == 1.0) probes.push_back({c[0] + 0.5 * tol * T, true});
      // Five units off is the far case, where an answer from a bounding box alone would do and
      // must agree with that of the full solve.
      probes.push_back({c[0] + 5.0 * n, false});
      for (const auto& [P, on] : probes) {
        // A start slightly off the answer, clamped to the interval; for u = 1 it falls on the end
        // itself.
        const double start = std::clamp(u + 0.01, 0.0, 1.0);
        for (const double* from : {static_cast<const double*>(nullptr), &start}) {
          // Neither 0 nor 1, so a call that leaves found unwritten fails the comparison for both
          // kinds of probe.
          uint32_t found = 7;
          double t = -1.0, distance = -1.0;
          ASSERT_EQ(curve->IsPointOnCurveInDirection({0, 1}, P, nullptr, tol, from, &found, &t, &distance), kGxSuccess);
          EXPECT_EQ(found, on ? 1u : 0u) << u << (from != nullptr ? " from a start" : "");
          if (on && found == 1) {
            // Only checked on a hit. The parameter is held less tightly than the distance, since
            // the probe lies off the curve by half the tolerance.
            EXPECT_NEAR(t, u, 1e-5);
            EXPECT_LT(distance, tol);
          }
        }
      }
    }
    uint32_t found = 0;
    double t = 0.0, distance = 0.0;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The point is so far away that the answer would be no whatever the start is. The bad start,
    // and below it the negative tolerance, must still be refused and not hidden by a quick answer
    // for distant points.
    EXPECT_EQ(curve->IsPointOnCurveInDirection({0, 1}, {50, 50, 50}, nullptr, tol, &nan, &found, &t, &distance),
              kGxBadArgument);
    EXPECT_EQ(curve->IsPointOnCurveInDirection({0, 1}, {50, 50, 50}, nullptr, -1.0, nullptr, &found, &t, &distance),
              kGxBadArgument);
  }
}
