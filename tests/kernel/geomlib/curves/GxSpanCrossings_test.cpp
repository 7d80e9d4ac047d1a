// The crossings found on the Bezier spans of curves without caches answer
// as the solve over both curves' caches does (count, kinds, parameters,
// distances), for the pairs the spans decide and, through the fallback,
// for those they leave open: overlaps, touching and nearly touching
// curves, ends on the other curve, rational, closed and non-plane curves.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../solvers/GxTestSolverCurves.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxSpanCrossings.h"

namespace {

using Maker = std::function<GxBSplineCurve*(GxContext*)>;

// A clamped B-spline over [0, spans] with simple inner knots (the knots in
// doubled raise their multiplicity to 2).
GxBSplineCurve* Clamped(GxContext* context, uint32_t degree, const std::vector<GxVector3d>& points,
                        const std::vector<int>& doubled = {}, uint32_t dimension = 3) {
  // The knot count follows from the rule that multiplicities sum to points + degree + 1. With 14
  // points, degree 2 and two doubled knots there are 10 spans: 3 + 3 at the ends, 9 inner knots
  // and 2 extra make 17. Entries in doubled must be inner knots, or an end would get too high a
  // multiplicity.
  const int spans = static_cast<int>(points.size()) - static_cast<int>(degree) - static_cast<int>(doubled.size());
  GxTA<GxVector3d> p;
  for (const GxVector3d& x : points) p.Add(x);
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  for (int k = 0; k <= spans; ++k) {
    knots.Add(k);
    unsigned long m = k == 0 || k == spans ? degree + 1 : 1;
    for (int d : doubled) m += d == k ? 1 : 0;
    multiplicities.Add(m);
  }
  GxBSplineCurve* curve = nullptr;
  // A fatal ASSERT cannot be used in a function that returns a value, so a failure is only
  // recorded here and the tests check the pointers they receive.
  EXPECT_EQ(GxBSplineCurve::CreateWithMultiplicities(context, dimension, degree, p, kGxCurveFormGeneral,
                                                     multiplicities, knots, 1, nullptr, nullptr, curve),
            kGxSuccess);
  return curve;
}

// A step of 1.9 radians changes the sign of the sine after every one or two points, so the curve
// swings across y = 0 many times. A nonzero z moves the whole wave into a parallel plane.
std::vector<GxVector3d> WavePoints(int count, double amplitude, double z = 0.0) {
  std::vector<GxVector3d> points;
  for (int i = 0; i < count; ++i) points.push_back({double(i), amplitude * std::sin(i * 1.9), z});
  return points;
}

// The points are collinear, so the curve is a straight line whatever its degree, yet still made of
// several spans. With 10 points, rise 0.05 and drop 0.2 it climbs from y = -0.2 to 0.25, well
// within the wave's swing.
std::vector<GxVector3d> SlopePoints(int count, double rise, double drop) {
  std::vector<GxVector3d> points;
  for (int i = 0; i < count; ++i) points.push_back({i + 0.1, rise * i - drop, 0.0});
  return points;
}

// The ordinates 1, -1, 1 give y = (1 - 2u)^2 while x = 2u - 1, which is x squared; the middle
// control point lies below the curve's lowest point.
GxBSplineCurve* Parabola(GxContext* context, double lift) {
  // y = x^2 over [-1, 1] as one quadratic Bezier span, lifted.
  return Clamped(context, 2, {{-1, 1 + lift, 0}, {0, -1 + lift, 0}, {1, 1 + lift, 0}});
}

// The decided flag is what the span search itself must report, while points is counted on the
// final answer, fallback included. An interval left as {} does not restrict the curve.
struct Case {
  const char* name;
  Maker first;
  Maker second;
  GxExtent1d interval1;
  GxExtent1d interval2;
  bool decided;
  // Point records of the answer.
  int points;
};

// Records are compared index by index, so both answers must also come in the same order. The fatal
// count check keeps the loop in range, but it leaves only this helper; the calling test goes on.
// The b side is compared for ranges alone, where it holds the other end.
void ExpectSameAnswer(const GxSolutionArray& spans, const GxSolutionArray& caches) {
  ASSERT_EQ(spans.GetCount(), caches.GetCount());
  for (uint32_t i = 0; i < spans.GetCount(); ++i) {
    EXPECT_EQ(spans[i].kind, caches[i].kind) << i;
    EXPECT_NEAR(spans[i].a.t1, caches[i].a.t1, 1e-9) << i;
    EXPECT_NEAR(spans[i].a.t2, caches[i].a.t2, 1e-9) << i;
    EXPECT_NEAR(spans[i].a.value, caches[i].a.value, 1e-9) << i;
    if (spans[i].kind == kGxSolutionRange) {
      EXPECT_NEAR(spans[i].b.t1, caches[i].b.t1, 1e-9) << i;
      EXPECT_NEAR(spans[i].b.t2, caches[i].b.t2, 1e-9) << i;
    }
  }
}

TEST(GxSpanCrossings, CurvesWithoutCachesAnswerAsOverTheirCaches) {
  const double tolerance = 1e-9;
  // The table holds makers rather than curves because every row needs four separate curves: a pair
  // left without caches and an identical pair that gets them.
  const Maker wave = [](GxContext* c) { return Clamped(c, 3, WavePoints(10, 1.5)); };
  const Maker slope = [](GxContext* c) { return Clamped(c, 3, SlopePoints(10, 0.05, 0.2)); };
  const Maker wave2d = [](GxContext* c) { return Clamped(c, 3, WavePoints(10, 1.5), {}, 2); };
  const Maker slope2d = [](GxContext* c) { return Clamped(c, 3, SlopePoints(10, 0.05, 0.2), {}, 2); };
  const Maker quadraticWave = [](GxContext* c) { return Clamped(c, 2, WavePoints(14, 1.2), {4, 7}); };
  const Maker quinticWave = [](GxContext* c) { return Clamped(c, 5, WavePoints(16, 2.0)); };
  const Maker flat = [](GxContext* c) { return Clamped(c, 1, {{-1, 0.3, 0}, {16, -0.2, 0}}); };
  // A B-spline stays within the hull of its control points, so a wave of amplitude 1.5 cannot
  // reach y = 5 and the spans can settle the pair with no crossing.
  const Maker above = [](GxContext* c) { return Clamped(c, 1, {{-1, 5, 0}, {16, 5, 0}}); };
  // A line through the joint of the two-span cubic at its knot.
  const Maker joint = [](GxContext* c) { return Cubic(c, {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 1, 0}, {4, 0, 0}}); };
  // The derivative at the knot, turned by 90 degrees, gives a line that crosses the cubic squarely
  // at the joint, away from its own ends: 3 of its 5 units lie before the crossing. The joint
  // belongs to two spans, yet the row expects a single point.
  const Maker throughJoint = [](GxContext* c) {
    GxBSplineCurve* cubic = Cubic(c, {{0, 0, 0}, {1, 2, 0}, {2, -1, 0}, {3, 1, 0}, {4, 0, 0}});
    GxVector3d e[2];
    cubic->Evaluate(0.4, 1, true, e);
    delete cubic;
    const GxVector3d across{-e[1].y, e[1].x, 0.0};
    const GxVector3d unit = (1.0 / across.Length()) * across;
    return Clamped(c, 1, {e[0] - 3.0 * unit, e[0] + 2.0 * unit});
  };
  // Touching, overlapping, nearly touching and ending on the other curve.
  const Maker parabola = [](GxContext* c) { return Parabola(c, 0.0); };
  const Maker axis = [](GxContext* c) { return Clamped(c, 1, {{-2, 0, 0}, {2, 0, 0}}); };
  // The line meets y = x^2 at x = ±0.0063, where the parabola's slope is only about 0.013. These
  // are two true crossings, but the row expects the spans to leave them open.
  const Maker shallow = [](GxContext* c) { return Clamped(c, 1, {{-2, 4e-5, 0}, {2, 4e-5, 0}}); };
  // The gap below the vertex is 4e-10, smaller than the tolerance of 1e-9, so the curves count as
  // meeting without crossing. No point record is expected.
  const Maker nearAxis = [](GxContext* c) { return Clamped(c, 1, {{-2, -4e-10, 0}, {2, -4e-10, 0}}); };
  // A clamped curve starts at its first control point, so this one begins exactly on the axis and
  // then leaves it.
  const Maker endOnAxis = [](GxContext* c) { return Clamped(c, 2, {{0.5, 0, 0}, {1, 1, 0}, {2, 1.5, 0}}); };
  const Maker rational = [](GxContext* c) {
    // With weights 1, 2, 1 the numerator of y is 1 - 6u + 6u^2, zero near u = 0.21 and 0.79. The
    // weights thus turn a touching parabola into one that crosses the axis twice.
    return Spline(c, 2, {{-1, 1, 0}, {0, -1, 0}, {1, 1, 0}}, {3, 3}, {0, 1}, {1.0, 2.0, 1.0});
  };
  // Seventy points of degree 3 make 67 spans, so the pair with the long slope has 4489 span
  // combinations. The row expects it to be left to the fallback.
  const Maker longWave = [](GxContext* c) { return Clamped(c, 3, WavePoints(70, 1.5)); };
  const Maker longSlope = [](GxContext* c) { return Clamped(c, 3, SlopePoints(70, 0.01, 0.2)); };
  // Over its full interval this line crosses the axis in the middle; the row cuts it at 0.5, where
  // y is exactly 0, so the crossing falls on the interval's end.
  const Maker upright = [](GxContext* c) { return Clamped(c, 1, {{0.3, -1, 0}, {0.3, 1, 0}}); };
  const Maker lifted = [](GxContext* c) { return Clamped(c, 3, WavePoints(10, 1.5, 0.5)); };
  // Equal first and last control points close the clamped curve, and the line through it must meet
  // both its left and right side.
  const Maker ring = [](GxContext* c) {
    return Clamped(c, 2, {{0, -1, 0}, {2, -1, 0}, {2, 1, 0}, {-2, 1, 0}, {-2, -1, 0}, {0, -1, 0}});
  };
  const Maker ringCross = [](GxContext* c) { return Clamped(c, 1, {{-3, 0.2, 0}, {3, 0.3, 0}}); };
  const Case cases[] = {
      {"wave and slope", wave, slope, {}, {}, true, 5},
      {"wave and slope of dimension 2", wave2d, slope2d, {}, {}, true, 5},
      {"slope and wave", slope, wave, {}, {}, true, 5},
      {"parts of the wave and the slope", wave, slope, {0.7, 5.3}, {1.2, 6.1}, true, 2},
      {"quadratic wave with double knots and a line", quadraticWave, flat, {}, {}, true, 8},
      {"quintic wave and a line", quinticWave, flat, {}, {}, true, 10},
      {"a line through a joint of the spans", joint, throughJoint, {}, {}, true, 1},
      {"a wave and a line beyond it", wave, above, {}, {}, true, 0},
      {"a parabola and its tangent", parabola, axis, {}, {}, false, 1},
      {"a parabola and a line crossing it at a shallow angle", parabola, shallow, {}, {}, false, 2},
      {"a parabola and a line nearly touching it", parabola, nearAxis, {}, {}, false, 0},
      {"a wave and its copy", wave, wave, {}, {}, false, 0},
      {"a curve ending on a line", endOnAxis, axis, {}, {}, false, 1},
      {"a rational curve and a line", rational, axis, {}, {}, false, 2},
      {"curves in two planes", lifted, slope, {}, {}, false, 0},
      {"a closed curve and a line", ring, ringCross, {}, {}, false, 2},
      {"curves of many spans each", longWave, longSlope, {}, {}, false, 41},
      {"a crossing at the end of an interval", upright, axis, {0.0, 0.5}, {}, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared before the curves so that it is destroyed after them, and renewed for each row so
    // that no row sees another's state.
    GxQmContext context;
    std::unique_ptr<GxBSplineCurve> cold1(c.first(&context)), cold2(c.second(&context));
    std::unique_ptr<GxBSplineCurve> warm1(c.first(&context)), warm2(c.second(&context));
    ASSERT_TRUE(cold1 && cold2 && warm1 && warm2);
    // The spans' own answer, where they decide.
    GxSolutionArray spans;
    bool decided = false;
    // Runs on the pair without caches, before any cache has been requested in this row.
    ASSERT_EQ(GxFindSpanCrossings(*cold1, c.interval1, *cold2, c.interval2, tolerance, spans, &decided),
              kGxSuccess);
    EXPECT_EQ(decided, c.decided);
    if (!decided) {
      // An undecided search must hand back no partial results, so that a caller can fall back
      // without clearing the array.
      EXPECT_EQ(spans.GetCount(), 0u);
    }
    // The answer without caches against the answer over both caches.
    GxSolutionArray cold, warm;
    ASSERT_EQ(cold1->IntersectCurve(c.interval1, *cold2, c.interval2, tolerance, cold), kGxSuccess);
    GxCurveCacheEntry* entry = nullptr;
    GxCurveCache* cache = nullptr;
    // Called for its effect on the curve; the returned entry and cache are not read. Both calls
    // must come before the warm intersection, or it would not be the solve over caches that serves
    // as the reference.
    ASSERT_EQ(GxCurveCache::GetForCurve(warm1.get(), &entry, &cache), kGxSuccess);
    ASSERT_EQ(GxCurveCache::GetForCurve(warm2.get(), &entry, &cache), kGxSuccess);
    ASSERT_EQ(warm1->IntersectCurve(c.interval1, *warm2, c.interval2, tolerance, warm), kGxSuccess);
    ExpectSameAnswer(cold, warm);
    if (decided) {
      ExpectSameAnswer(spans, warm);
    }
    int points = 0, ranges = 0;
    CountMeetings(*cold1, *cold2, cold, tolerance, &points, &ranges);
    EXPECT_EQ(points, c.points);
    if (decided) {
      // The spans decide only pairs that meet in isolated points, so a range in a decided answer
      // would be wrong.
      EXPECT_EQ(ranges, 0);
    }
  }
}

}  // namespace

namespace {

// A deterministic generator of coordinates in [0, 10).
struct Coordinates {
  uint64_t state;
  double Next() {
    // Unsigned overflow wraps by definition, so a seed gives the same sequence everywhere. The
    // shift keeps the upper 53 bits, which a double holds exactly, and the division brings them
    // into [0, 1).
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    return 10.0 * static_cast<double>(state >> 11) / 9007199254740992.0;
  }
};

TEST(GxSpanCrossings, RandomPairsAnswerAsOverTheirCaches) {
  const double tolerance = 1e-9;
  Coordinates random{12345};
  int decidedCount = 0, crossings = 0;
  for (int k = 0; k < 60; ++k) {
    SCOPED_TRACE("pair " + std::to_string(k));
    // The degrees run through all 12 combinations of 2 to 4 with 1 to 4, five times over 60 pairs.
    // The counts give 1 to 6 spans for the first curve and 1 to 5 for the second: k = 7 makes two
    // cubics of 5 and 7 points.
    const uint32_t degree1 = 2 + k % 3, degree2 = 1 + (k / 3) % 4;
    const int count1 = static_cast<int>(degree1) + 1 + k % 6, count2 = static_cast<int>(degree2) + 1 + (k / 2) % 5;
    std::vector<GxVector3d> points1, points2;
    // The order of the draws is part of the test data: braces evaluate x before y, and moving or
    // adding a draw changes every later pair.
    for (int i = 0; i < count1; ++i) points1.push_back({random.Next(), random.Next(), 0.0});
    for (int i = 0; i < count2; ++i) points2.push_back({random.Next(), random.Next(), 0.0});
    GxQmContext context;
    std::unique_ptr<GxBSplineCurve> cold1(Clamped(&context, degree1, points1));
    std::unique_ptr<GxBSplineCurve> cold2(Clamped(&context, degree2, points2));
    std::unique_ptr<GxBSplineCurve> warm1(Clamped(&context, degree1, points1));
    std::unique_ptr<GxBSplineCurve> warm2(Clamped(&context, degree2, points2));
    ASSERT_TRUE(cold1 && cold2 && warm1 && warm2);
    GxSolutionArray spans, cold, warm;
    bool decided = false;
    ASSERT_EQ(GxFindSpanCrossings(*cold1, {}, *cold2, {}, tolerance, spans, &decided), kGxSuccess);
    ASSERT_EQ(cold1->IntersectCurve({}, *cold2, {}, tolerance, cold), kGxSuccess);
    GxCurveCacheEntry* entry = nullptr;
    GxCurveCache* cache = nullptr;
    ASSERT_EQ(GxCurveCache::GetForCurve(warm1.get(), &entry, &cache), kGxSuccess);
    ASSERT_EQ(GxCurveCache::GetForCurve(warm2.get(), &entry, &cache), kGxSuccess);
    ASSERT_EQ(warm1->IntersectCurve({}, *warm2, {}, tolerance, warm), kGxSuccess);
    ExpectSameAnswer(cold, warm);
    if (decided) {
      ExpectSameAnswer(spans, warm);
      ++decidedCount;
      crossings += static_cast<int>(spans.GetCount());
    }
  }
  // Most pairs are decided on the spans, many of them with crossings.
  EXPECT_GE(decidedCount, 40);
  EXPECT_GE(crossings, 40);
}

// Two crossings on either side of a corner of a polyline, each close to
// the corner: both are found, each once.
TEST(GxSpanCrossings, CrossingsOnBothSidesOfACornerAreBothFound) {
  GxQmContext context;
  // Knots 0, 1, 2 make the parameter equal to x here, so height 0.99 is reached at 0.99 and 1.01.
  // The line runs 3 units from x = -0.5, which puts the same points at 1.49/3 and 1.51/3. Being
  // only 0.02 apart around the shared knot, they must not be merged as one joint crossing.
  std::unique_ptr<GxBSplineCurve> corner(Clamped(&context, 1, {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}));
  std::unique_ptr<GxBSplineCurve> line(Clamped(&context, 1, {{-0.5, 0.99, 0}, {2.5, 0.99, 0}}));
  ASSERT_TRUE(corner && line);
  GxSolutionArray found;
  bool decided = false;
  ASSERT_EQ(GxFindSpanCrossings(*corner, {}, *line, {}, 1e-9, found, &decided), kGxSuccess);
  ASSERT_TRUE(decided);
  ASSERT_EQ(found.GetCount(), 2u);
  EXPECT_NEAR(found[0].a.t1, 0.99, 1e-12);
  EXPECT_NEAR(found[1].a.t1, 1.01, 1e-12);
  EXPECT_NEAR(found[0].a.t2, 1.49 / 3.0, 1e-12);
  EXPECT_NEAR(found[1].a.t2, 1.51 / 3.0, 1e-12);
  GxSolutionArray answer;
  // No cache was requested for either curve, so this checks that the public intersection gives the
  // same two records in the same order.
  ASSERT_EQ(corner->IntersectCurve({}, *line, {}, 1e-9, answer), kGxSuccess);
  ExpectSameAnswer(answer, found);
}

}  // namespace
