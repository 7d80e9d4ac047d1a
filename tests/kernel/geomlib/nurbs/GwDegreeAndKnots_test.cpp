// Degree elevation keeps the curve, knot removal keeps it within its
// tolerance: both measured against the long-double de Boor reference of the
// source by dense sampling.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwDegreeElevation.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnotRemoval.h"
#include "geomlib/nurbs/GwKnots.h"
#include "GwTestCurves.h"

using namespace gwtest;

namespace {

std::string Describe(const TestCurve& c) {
  return "p=" + std::to_string(c.p) + " n=" + std::to_string(c.points.size() - 1) + (c.Rational() ? " rational" : "") +
         (c.Planar() ? " planar" : "");
}

// One knot inserted (Boehm): the same curve with one more point.
TestCurve InsertKnot(const TestCurve& c, double u) {
  const uint32_t p = c.p;
  // k becomes the span with knots[k] <= u < knots[k + 1]. For degree 2, knots {0, 0, 0, 1, 2, 3,
  // 3, 3} and u = 1.5 the search starts at 2 and stops at 3.
  uint32_t k = p;
  while (k + 1 < c.knots.size() - 1 - p && c.knots[k + 1] <= u) ++k;
  // s counts how often u is already a knot. Each occurrence means one point less to blend; at s =
  // p the blending loop does not run and one point is simply doubled.
  uint32_t s = 0;
  for (double knot : c.knots) s += knot == u ? 1 : 0;
  TestCurve out = c;
  out.points.resize(c.points.size() + 1);
  // Points up to k - p and from k - s on are not affected by the new knot; the latter move up by
  // one place. In the example with k = 3 and s = 0, points 0 and 1 stay, 3 and 4 become 4 and 5,
  // and places 2 and 3 are blended.
  for (uint32_t i = 0; i <= k - p; ++i) out.points[i] = c.points[i];
  for (uint32_t i = k - s; i < c.points.size(); ++i) out.points[i + 1] = c.points[i];
  for (uint32_t i = k - p + 1; i <= k - s; ++i) {
    // The divisor cannot be zero for u inside the range, because i + p is at least k + 1 and that
    // knot lies above u. In the example alpha is 1.5 / 2 = 0.75 for i = 2 and 0.5 / 2 = 0.25 for i
    // = 3.
    const double alpha = (u - c.knots[i]) / (c.knots[i + p] - c.knots[i]);
    const GwPoint& A = c.points[i];
    const GwPoint& B = c.points[i - 1];
    GwPoint& Q = out.points[i];
    Q.x = alpha * A.x + (1 - alpha) * B.x;
    Q.y = alpha * A.y + (1 - alpha) * B.y;
    // The markers for planar and non-rational curves are written back unchanged, since blending
    // them could round them to another value and change the kind of curve. Real weights are
    // blended like the coordinates, which keeps a rational curve exact.
    Q.z = c.Planar() ? kGwPlanarZ : alpha * A.z + (1 - alpha) * B.z;
    Q.w = c.Rational() ? alpha * A.w + (1 - alpha) * B.w : kGwNonRationalW;
  }
  // Placing u after index k keeps the knots sorted. Both vectors have grown by now, so the record
  // must be bound again before the library sees it.
  out.knots.insert(out.knots.begin() + k + 1, u);
  out.Bind();
  return out;
}

std::vector<TestCurve> ClampedCurves(std::mt19937& random, uint32_t maxDegree) {
  std::vector<TestCurve> curves;
  for (uint32_t p = 1; p <= maxDegree; ++p)
    for (bool rational : {false, true})
      for (bool planar : {false, true})
        for (uint32_t extra : {0u, 2u, 7u}) curves.push_back(MakeCurve({p, extra, rational, planar, true}, random));
  // Appending may relocate curves already in the vector, so the records are bound only once it is
  // complete.
  for (TestCurve& c : curves) c.Bind();
  return curves;
}

Real Scale(const TestCurve& c) {
  Real scale = 1;
  for (const GwPoint& P : c.points) {
    // Coordinates of rational curves carry their weight as a factor and are divided by it;
    // otherwise w is just a marker and 1 takes its place.
    const Real w = c.Rational() ? P.w : 1;
    scale = std::max({scale, std::fabs(P.x / w), std::fabs(P.y / w)});
  }
  return scale;
}

}  // namespace

TEST(GwDegreeElevation, RaisedCurvesKeepTheirShape) {
  std::mt19937 random(34113);
  for (const TestCurve& source : ClampedCurves(random, 9)) {
    for (int32_t t : {0, 1, 2, 5}) {
      const std::string what = Describe(source) + " t=" + std::to_string(t);
      GwWorkMemory work;
      GwInitWorkMemory(&work);
      GwCurve target;
      GwInitCurve(&target);
      ASSERT_EQ(GwElevateCurveDegree(const_cast<GwCurve*>(&source.curve), t, &target, &work, &work), 0) << what;
      const TestCurve raised = FromRecord(target);
      const uint32_t spans = GwCountKnotSpans(&source.knotVector, source.p);
      EXPECT_EQ(raised.p, source.p + t) << what;
      // Raising the degree by t gives each span t more points, and each distinct knot, both ends
      // included, t more copies to keep the continuity. A cubic with one span raised by 1 goes
      // from 4 to 5 points and from 8 to 10 knots.
      EXPECT_EQ(raised.points.size(), source.points.size() + spans * t) << what;
      EXPECT_EQ(raised.knots.size(), source.knots.size() + (spans + 1) * t) << what;
      EXPECT_LE(MaxDeviation(source, raised, RangeStart(source), RangeEnd(source)), 1e-11 * Scale(source)) << what;
      // Raising by 0 is a plain copy, so here the values must match exactly and not just within
      // the tolerance.
      if (t == 0) {
        EXPECT_EQ(raised.knots, source.knots);
        for (std::size_t i = 0; i < source.points.size(); ++i) EXPECT_EQ(raised.points[i].x, source.points[i].x);
      }
      // In place gives the same.
      TestCurve copy = source;
      // The copy needs its own binding, or the in-place call would write into the source that the
      // remaining values of t still use.
      copy.Bind();
      ASSERT_EQ(GwElevateCurveDegree(&copy.curve, t, &copy.curve, &work, &work), 0) << what;
      EXPECT_EQ(FromRecord(copy.curve).knots, raised.knots) << what;
      GwFreeWorkMemory(&work);
    }
  }
}

TEST(GwDegreeElevation, CoefficientsLimitsAndCurvesItCannotRaise) {
  // Going from degree 1 to 2 needs one row for each of the 3 new points and one column for each of
  // the 2 old ones. The ends carry over unchanged and the new middle point is half of each old
  // point.
  double data[3][2];
  double* rows[3] = {data[0], data[1], data[2]};
  ASSERT_EQ(GwDegreeElevationCoefficients(1, 1, rows), 0);
  EXPECT_EQ(data[0][0], 1.0);
  EXPECT_EQ(data[0][1], 0.0);
  EXPECT_EQ(data[1][0], 0.5);
  EXPECT_EQ(data[1][1], 0.5);
  EXPECT_EQ(data[2][0], 0.0);
  EXPECT_EQ(data[2][1], 1.0);

  TestCurve bezier;
  bezier.p = 3;
  bezier.points = {{0, 0, 0, kGwNonRationalW}, {1, 2, 0, kGwNonRationalW}, {2, 2, 1, kGwNonRationalW},
                   {3, 0, 0, kGwNonRationalW}};
  bezier.knots = {0, 0, 0, 0, 1, 1, 1, 1};
  bezier.Bind();
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  GwCurve target;
  GwInitCurve(&target);
  ASSERT_EQ(GwElevateCurveDegree(&bezier.curve, 1, &target, &work, &work), 0);
  EXPECT_EQ(FromRecord(target).knots, (std::vector<double>{0, 0, 0, 0, 0, 1, 1, 1, 1, 1}));

  // Each row pairs an input that cannot be raised with the error code expected from it, because
  // the return value is 1 in all three cases.
  struct Case {
    const char* what;
    uint32_t p;
    int32_t t;
    bool clamped;
    uint32_t error;
  };
  const Case cases[] = {
      {"negative elevation", 3, -1, true, kGwErrorBadDegree},
      {"degree 32 raised by 1", kGwMaxDegree, 1, true, kGwErrorBadDegree},
      {"unclamped vector", 3, 1, false, kGwErrorBadKnots},
  };
  std::mt19937 random(3411301);
  for (const Case& c : cases) {
    TestCurve curve = MakeCurve({c.p, 2, false, false, c.clamped}, random);
    curve.Bind();
    // A code left by the previous case would otherwise satisfy the check below without this call
    // having set it.
    GwClearLastError();
    EXPECT_EQ(GwElevateCurveDegree(&curve.curve, c.t, &curve.curve, &work, &work), 1) << c.what;
    EXPECT_EQ(GwLastError(), c.error) << c.what;
  }
  // The copied record still refers to the points of the original, so without the binding below the
  // call would see no NaN and succeed.
  TestCurve bad = bezier;
  bad.points[2].y = std::numeric_limits<double>::quiet_NaN();
  bad.Bind();
  EXPECT_EQ(GwElevateCurveDegree(&bad.curve, 1, &target, &work, &work), 1);
  GwFreeWorkMemory(&work);
}

TEST(GwKnotRemoval, InsertedKnotsComeOutAgain) {
  std::mt19937 random(3411302);
  for (const TestCurve& source : ClampedCurves(random, 7)) {
    const std::string what = Describe(source);
    std::uniform_real_distribution<double> inside(RangeStart(source), RangeEnd(source));
    // Two knots are inserted at random parameters. The shape does not change, so both are
    // removable up to rounding, and removal may also take knots of the source itself; hence the
    // check below is an upper limit.
    TestCurve refined = InsertKnot(InsertKnot(source, inside(random)), inside(random));
    GwWorkMemory work;
    GwInitWorkMemory(&work);
    GwCurve target;
    GwInitCurve(&target);
    ASSERT_EQ(GwRemoveKnotsWithinTolerance(&refined.curve, 1e-7, &target, &work), 0) << what;
    const TestCurve cleaned = FromRecord(target);
    // At least the two inserted knots go, and the curve is where it was.
    EXPECT_LE(cleaned.knots.size(), source.knots.size()) << what;
    EXPECT_LE(MaxDeviation(source, cleaned, RangeStart(source), RangeEnd(source)), 1e-7) << what;
    GwFreeWorkMemory(&work);
  }
}

TEST(GwKnotRemoval, TheCurveStaysWithinTheTolerance) {
  std::mt19937 random(3411303);
  for (const TestCurve& source : ClampedCurves(random, 7)) {
    for (double tolerance : {0.0, 1e-3, 0.05, 0.5}) {
      const std::string what = Describe(source) + " tolerance " + std::to_string(tolerance);
      TestCurve copy = source;
      copy.Bind();
      GwWorkMemory work;
      GwInitWorkMemory(&work);
      // Source and target are the same record here, and the untouched source remains as the
      // reference for the deviation.
      ASSERT_EQ(GwRemoveKnotsWithinTolerance(&copy.curve, tolerance, &copy.curve, &work), 0) << what;
      const TestCurve cleaned = FromRecord(copy.curve);
      // The allowance for rounding is added to the tolerance because at tolerance 0 even a perfect
      // removal leaves tiny differences. The identity mapping is spelled out only to reach the
      // argument after it.
      EXPECT_LE(MaxDeviation(source, cleaned, RangeStart(source), RangeEnd(source), [](Real t) { return t; }, 2000), tolerance + 1e-12 * Scale(source))
          << what;
      // The ends stay, the degree stays, and at least one segment is left.
      EXPECT_EQ(cleaned.p, source.p) << what;
      EXPECT_EQ(cleaned.knots.front(), source.knots.front()) << what;
      EXPECT_EQ(cleaned.knots.back(), source.knots.back()) << what;
      // p + 1 points are the least a curve of degree p can have, so even the generous tolerance of
      // 0.5 must stop at a single span.
      EXPECT_GE(cleaned.points.size(), source.p + 1) << what;
      EXPECT_EQ(cleaned.knots.size(), cleaned.points.size() + cleaned.p + 1) << what;
      EXPECT_EQ(GwCheckClampedKnots(&copy.knotVector, copy.p), 0) << what;
      GwFreeWorkMemory(&work);
    }
  }
}

// Thousands of removable knots, some doubled: all but a few go again (the
// removals mark and compact once, so this stays fast; the bounds that add
// up over the spans may keep a knot or two), the curve keeps its shape and
// the result is the same in place and into a copy.
TEST(GwKnotRemoval, ThousandsOfInsertedKnotsComeOutAgain) {
  std::mt19937 random(3411304);
  for (uint32_t p : {1u, 3u, 5u}) {
    TestCurve source = MakeCurve({p, 1, p == 3, false, true}, random);
    source.Bind();
    std::uniform_real_distribution<double> inside(RangeStart(source), RangeEnd(source));
    TestCurve refined = source;
    for (int k = 0; k < 1500; ++k) {
      const double u = inside(random);
      refined = InsertKnot(refined, u);
      // One knot in five is doubled, which makes 300 doubles and 1800 inserted knots for degrees 3
      // and 5. Degree 1 is left out, since a double knot there would have multiplicity p + 1 and
      // allow the curve to break.
      if (k % 5 == 0 && p > 1) refined = InsertKnot(refined, u);
    }
    // The insertions work on the vectors alone, so one binding after the last assignment is enough
    // before the library is called.
    refined.Bind();
    const std::string what = Describe(source);
    GwWorkMemory work;
    GwInitWorkMemory(&work);
    GwCurve target;
    GwInitCurve(&target);
    ASSERT_EQ(GwRemoveKnotsWithinTolerance(&refined.curve, 1e-9, &target, &work), 0) << what;
    const TestCurve cleaned = FromRecord(target);
    // The margin of p knots allows for the few that the accumulated error bounds may keep, out of
    // 1500 or more.
    EXPECT_LE(cleaned.knots.size(), source.knots.size() + p) << what;
    EXPECT_EQ(cleaned.knots.size(), cleaned.points.size() + p + 1) << what;
    EXPECT_LE(MaxDeviation(source, cleaned, RangeStart(source), RangeEnd(source), [](Real t) { return t; }, 3000),
              1e-9 + 1e-12 * Scale(source))
        << what;
    // The first call wrote to a separate target, so the refined curve is still complete and gives
    // this call the same input. Both do the same arithmetic, which is why the comparisons below
    // are exact.
    ASSERT_EQ(GwRemoveKnotsWithinTolerance(&refined.curve, 1e-9, &refined.curve, &work), 0) << what;
    const TestCurve inPlace = FromRecord(refined.curve);
    EXPECT_EQ(inPlace.knots, cleaned.knots) << what;
    ASSERT_EQ(inPlace.points.size(), cleaned.points.size()) << what;
    for (std::size_t i = 0; i < cleaned.points.size(); ++i) {
      EXPECT_EQ(inPlace.points[i].x, cleaned.points[i].x) << what;
      EXPECT_EQ(inPlace.points[i].w, cleaned.points[i].w) << what;
    }
    GwFreeWorkMemory(&work);
  }
}

TEST(GwKnotRemoval, BoundsAndDataItRefuses) {
  TestCurve c;
  c.p = 1;
  // The points carry their weights as factors, so their distances from the origin are 1 / 2 = 0.5,
  // 3 / 0.5 = 6 and 4 / 1 = 4. The expected bounds are thus 0.5 and 6 for the radius, and 0.5 and
  // 2 for the weight.
  c.points = {{1, 0, 0, 2}, {0, 3, 0, 0.5}, {0, 0, 4, 1}};
  c.knots = {0, 0, 0.5, 1, 1};
  c.Bind();
  double wmin = 0, wmax = 0, rmin = 0, rmax = 0;
  ASSERT_EQ(GwGetWeightAndRadiusBounds(&c.curve, &wmin, &wmax, &rmin, &rmax), 0);
  EXPECT_EQ(wmin, 0.5);
  EXPECT_EQ(wmax, 2.0);
  EXPECT_EQ(rmin, 0.5);
  EXPECT_EQ(rmax, 6.0);
  // A polyline whose middle point lies on the chord removes with error 0.
  TestCurve line;
  line.p = 1;
  line.points = {{0, 0, 0, kGwNonRationalW}, {1, 1, 1, kGwNonRationalW}, {2, 2, 2, kGwNonRationalW}};
  line.knots = {0, 0, 0.5, 1, 1};
  line.Bind();
  // The start value of -1 makes sure that the 0 checked below was really written by the call.
  double bound = -1;
  ASSERT_EQ(GwKnotRemovalError(&line.curve, 2, 1, &bound), 0);
  EXPECT_EQ(bound, 0.0);
  // Index 1 belongs to the clamped run at the start, which must stay; index 2 above is the
  // interior knot 0.5.
  EXPECT_EQ(GwKnotRemovalError(&line.curve, 1, 1, &bound), 1);
  ASSERT_EQ(GwGetWeightAndRadiusBounds(&line.curve, &wmin, &wmax, &rmin, &rmax), 0);
  // Without weights the lower weight bound is reported as -DBL_MAX, so it must not be used as a
  // real weight.
  EXPECT_EQ(wmin, -DBL_MAX);
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  ASSERT_EQ(GwRemoveKnotsWithinTolerance(&line.curve, 0.0, &line.curve, &work), 0);
  EXPECT_EQ(FromRecord(line.curve).knots, (std::vector<double>{0, 0, 1, 1}));
  // A rational curve whose removal would need a weight above 10 keeps the knot.
  TestCurve heavy;
  heavy.p = 2;
  // Undoing the insertion at 0.5 from the left gives the single middle point a weight of 2 * 20 -
  // 1 = 39, far above the limit. The tolerance of 1e3 is so wide that distance cannot be what
  // keeps the knot.
  heavy.points = {{0, 0, 0, 1}, {20, 0, 0, 20}, {2, 0, 0, 1}, {3, 0, 0, 1}};
  heavy.knots = {0, 0, 0, 0.5, 1, 1, 1};
  heavy.Bind();
  ASSERT_EQ(GwRemoveKnotsWithinTolerance(&heavy.curve, 1e3, &heavy.curve, &work), 0);
  EXPECT_EQ(heavy.curve.knots->m, 6u);
  // With weight 1 the middle weight becomes 2 * 1 - 1 = 1 from either side. The x values 2 and 1
  // still disagree, but the wide tolerance accepts that. The new point goes straight into the
  // vector, which works because the first call left the record on that storage.
  heavy.points[1] = {1, 0, 0, 1};
  ASSERT_EQ(GwRemoveKnotsWithinTolerance(&heavy.curve, 1e3, &heavy.curve, &work), 0);
  EXPECT_EQ(heavy.curve.knots->m, 5u);
  // Bad data, a bad tolerance, an unclamped vector.
  TestCurve bad = line;
  bad.points = {{0, 0, 0, kGwNonRationalW}, {1, HUGE_VAL, 1, kGwNonRationalW}, {2, 2, 2, kGwNonRationalW}};
  bad.knots = {0, 0, 0.5, 1, 1};
  bad.Bind();
  EXPECT_EQ(GwRemoveKnotsWithinTolerance(&bad.curve, 1.0, &bad.curve, &work), 1);
  // The infinite coordinate is replaced first, so that the next two refusals come from the
  // tolerance alone.
  bad.points[1].y = 1;
  EXPECT_EQ(GwRemoveKnotsWithinTolerance(&bad.curve, std::numeric_limits<double>::quiet_NaN(), &bad.curve, &work), 1);
  EXPECT_EQ(GwRemoveKnotsWithinTolerance(&bad.curve, -1.0, &bad.curve, &work), 1);
  // The first two knots now differ, so the start is no longer clamped for degree 1. The list has
  // the same length as before, so the vector keeps its storage and the record sees the new values.
  bad.knots = {-1, 0, 0.5, 1, 1};
  EXPECT_EQ(GwRemoveKnotsWithinTolerance(&bad.curve, 1.0, &bad.curve, &work), 1);
  GwFreeWorkMemory(&work);
}
