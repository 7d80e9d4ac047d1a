// Segments, clamping, splitting, Bezier pieces, reversal and the clean-up
// of long knot runs, each measured against the long-double de Boor
// reference of the source curve by dense sampling.
#include "geomlib/nurbs/GwCurveSegments.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "geomlib/base/GxAlloc.h"
#include "geomlib/nurbs/GwCurveEvaluation.h"
#include "geomlib/nurbs/GwCurveRecord.h"
#include "geomlib/nurbs/GwErrors.h"
#include "geomlib/nurbs/GwKnots.h"
#include "GwTestCurves.h"

using namespace gwtest;

namespace {

// Random curves of degrees 1 to 9, rational or not, planar or not.
std::vector<TestCurve> SampleCurves(bool clamped, std::mt19937& random) {
  // The loops below yield 9 degrees times 2 times 2 times 3 variants, so 108 curves per call, and
  // the tests that use them run many operations on each.
  std::vector<TestCurve> curves;
  for (uint32_t p = 1; p <= 9; ++p)
    for (bool rational : {false, true})
      for (bool planar : {false, true})
        for (uint32_t extra : {0u, 3u, 8u}) {
          TestCurve c = MakeCurve({p, extra, rational, planar, clamped}, random);
          // A random draw can fail the library's own validity check, so it is repeated up to 100
          // times until GwCheckCurve returns 0. Without this a test could report a refusal that
          // only reflects bad input.
          for (int attempt = 0; attempt < 100 && GwCheckCurve(&c.curve) != 0; ++attempt)
            c = MakeCurve({p, extra, rational, planar, clamped}, random), c.Bind();
          curves.push_back(c);
        }
  // The records point into each curve's own storage.
  for (TestCurve& c : curves) c.Bind();
  // Returning the vector hands over its buffer without relocating the elements, so the records
  // bound just above still point at the right storage in the caller.
  return curves;
}

// The knots are printed in full because a failure on a random curve can hardly be understood from
// degree and point count alone.
std::string Describe(const TestCurve& c) {
  return "p=" + std::to_string(c.p) + " n=" + std::to_string(c.points.size() - 1) + (c.Rational() ? " rational" : "") +
         (c.Planar() ? " planar" : "") + " knots " + testing::PrintToString(c.knots);
}

// The scale of a curve's coordinates, for relative errors.
Real Scale(const TestCurve& c) {
  // Starting at 1 keeps the tolerances from shrinking towards zero for curves that lie close to
  // the origin.
  Real scale = 1;
  for (const GwPoint& P : c.points) {
    // Rational points are stored multiplied by their weight, so x and y are divided by it first.
    // In a non-rational curve w only holds a marker value and must not be used as a divisor.
    const Real w = c.Rational() ? P.w : 1;
    scale = std::max({scale, std::fabs(P.x / w), std::fabs(P.y / w)});
  }
  return scale;
}

// The end knots are compared exactly, not within a tolerance: the first and the last p + 1 knots
// must be the very interval bounds that were passed in. The last check ties the sizes together,
// for example 5 points of degree 2 need 8 knots.
void ExpectClampedTo(const TestCurve& c, double a, double b, const std::string& what) {
  const std::size_t m = c.knots.size() - 1;
  for (uint32_t i = 0; i <= c.p; ++i) {
    EXPECT_EQ(c.knots[i], a) << what;
    EXPECT_EQ(c.knots[m - i], b) << what;
  }
  EXPECT_EQ(c.knots.size(), c.points.size() + c.p + 1) << what;
}

}  // namespace

TEST(GwCurveSegments, SegmentsOfIntervalsFollowTheCurve) {
  std::mt19937 random(34112);
  for (const TestCurve& source : SampleCurves(true, random)) {
    const double start = RangeStart(source), end = RangeEnd(source);
    std::uniform_real_distribution<double> inside(start, end);
    // Intervals at knots, inside one span, across spans and the whole range.
    std::vector<std::pair<double, double>> intervals = {{start, end}};
    for (int i = 0; i < 4; ++i) {
      double a = inside(random), b = inside(random);
      // Two random draws come in either order, while a segment needs a < b. Equal draws are
      // dropped, since an empty interval is an error that another test covers.
      if (a > b) std::swap(a, b);
      if (a < b) intervals.push_back({a, b});
    }
    // The bounds visit the interior knots only. For degree 2 and knots {0, 0, 0, 1, 2, 3, 3, 3}
    // they give i = 3 and 4, the knots 1 and 2. Each knot then serves once as the right end and
    // once as the left end of an interval.
    for (std::size_t i = source.p + 1; i + source.p + 1 < source.knots.size(); ++i)
      if (source.knots[i] > start) intervals.push_back({start, source.knots[i]}), intervals.push_back({source.knots[i], end});
    const double k = source.knots[source.p];
    const double next = source.knots[source.p + 1];
    // This interval lies strictly inside the first span, so no source knot falls in it and the
    // segment is a single span. With a first span from 0 to 1 it is [0.25, 0.5].
    intervals.push_back({k + 0.25 * (next - k), k + 0.5 * (next - k)});
    for (const auto& [a, b] : intervals) {
      const std::string what = Describe(source) + " [" + std::to_string(a) + ", " + std::to_string(b) + "]";
      GwCurve* copy = nullptr;
      ASSERT_EQ(GwExtractCurveSegmentCopy(&source.curve, a, b, &copy, nullptr, nullptr), 0) << what;
      // The values are taken out of the allocated record before it is freed in the next statement;
      // everything after that works on the test's own copy.
      const TestCurve segment = FromRecord(*copy);
      GxFree(copy);
      ExpectClampedTo(segment, a, b, what);
      EXPECT_LE(MaxDeviation(source, segment, a, b), 1e-12 * Scale(source)) << what;

      // The same in place and into a work-memory curve.
      TestCurve inPlace = source;
      // A plain copy still carries a record that refers to the source's storage. Without binding,
      // the in-place call below would overwrite the source that later intervals are measured
      // against.
      inPlace.Bind();
      GwWorkMemory work;
      GwInitWorkMemory(&work);
      GwCurve target;
      GwInitCurve(&target);
      // The separate target comes first because it leaves inPlace as it was; the in-place call
      // after it replaces the input. Both share the same work memory, so the target's knots are
      // compared before the second call reuses it.
      ASSERT_EQ(GwExtractCurveSegment(&inPlace.curve, a, b, &target, &work, &work), 0) << what;
      EXPECT_EQ(FromRecord(target).knots, segment.knots) << what;
      ASSERT_EQ(GwExtractCurveSegment(&inPlace.curve, a, b, &inPlace.curve, &work, &work), 0) << what;
      EXPECT_EQ(FromRecord(inPlace.curve).knots, segment.knots) << what;
      // Results of the two calls may live in this memory, so it is released only after the last
      // comparison.
      GwFreeWorkMemory(&work);
    }
  }
}

TEST(GwCurveSegments, TheSegmentOfAKnownVectorAndItsFullRange) {
  TestCurve c;
  c.p = 2;
  c.points = {{0, 0, 0, kGwNonRationalW}, {1, 2, 0, kGwNonRationalW}, {2, -1, 0, kGwNonRationalW},
              {3, 3, 1, kGwNonRationalW}, {4, 0, 0, kGwNonRationalW}};
  c.knots = {0, 0, 0, 1, 2, 3, 3, 3};
  c.Bind();
  GwCurve* segment = nullptr;
  ASSERT_EQ(GwExtractCurveSegmentCopy(&c.curve, 0.5, 2.5, &segment, nullptr, nullptr), 0);
  // Three copies of each bound surround the interior knots 1 and 2, which gives 8 knots and
  // therefore 5 points.
  EXPECT_EQ(FromRecord(*segment).knots, (std::vector<double>{0.5, 0.5, 0.5, 1, 2, 2.5, 2.5, 2.5}));
  // A prepared curve of other sizes is refused; one of the right sizes filled.
  GwCurve* wrong = GwAllocCurve(3, 2, 6, nullptr);
  // The prepared curve has room for 4 points and 7 knots. The interval [0.5, 2.5] needs 8 knots
  // and is refused, while [0.5, 1.5] keeps only the interior knot 1, needs 3 + 1 + 3 = 7 and fits.
  EXPECT_EQ(GwExtractCurveSegmentCopy(&c.curve, 0.5, 2.5, nullptr, nullptr, wrong), 1);
  EXPECT_EQ(GwExtractCurveSegmentCopy(&c.curve, 0.5, 1.5, nullptr, nullptr, wrong), 0);
  // For a reversed interval the copying function returns the error code itself. The in-place
  // function checked below returns 1 and leaves the code in GwLastError instead.
  EXPECT_EQ(GwExtractCurveSegmentCopy(&c.curve, 2.5, 0.5, nullptr, nullptr, wrong), kGwErrorDegenerate);
  GxFree(wrong);
  GxFree(segment);
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  // Clearing first makes sure that the code read afterwards was set by the next call and not left
  // over from an earlier one.
  GwClearLastError();
  EXPECT_EQ(GwExtractCurveSegment(&c.curve, 1.0, 1.0, &c.curve, &work, &work), 1);
  EXPECT_EQ(GwLastError(), kGwErrorDegenerate);
  // The full range of a clamped curve gives back its points and knots, and
  // clamping it to that range changes nothing.
  GwCurve* whole = nullptr;
  ASSERT_EQ(GwExtractCurveSegmentCopy(&c.curve, 0, 3, &whole, nullptr, nullptr), 0);
  const TestCurve same = FromRecord(*whole);
  GxFree(whole);
  EXPECT_EQ(same.knots, c.knots);
  for (std::size_t i = 0; i < c.points.size(); ++i) EXPECT_EQ(same.points[i].y, c.points[i].y) << i;
  // Comparing the address, not only the values, shows that a clamp with nothing to do leaves the
  // record on its original points and does not move them to work memory.
  GwPoint* before = c.curve.points->points;
  EXPECT_EQ(GwClampCurveToInterval(&c.curve, 0, 3, &work), 0);
  EXPECT_EQ(c.curve.points->points, before);
  GwFreeWorkMemory(&work);
}

TEST(GwCurveSegments, ClampingAnUnclampedCurveKeepsItsShape) {
  std::mt19937 random(3411201);
  for (const TestCurve& source : SampleCurves(false, random)) {
    const std::string what = Describe(source);
    // Clamping rewrites its input, so it works on a copy and the untouched source stays available
    // as the reference for the deviation.
    TestCurve c = source;
    c.Bind();
    GwWorkMemory work;
    GwInitWorkMemory(&work);
    const double a = RangeStart(source), b = RangeEnd(source);
    ASSERT_EQ(GwClampCurveToInterval(&c.curve, a, b, &work), 0) << what;
    const TestCurve clamped = FromRecord(c.curve);
    ExpectClampedTo(clamped, a, b, what);
    // The bound is ten times wider than the one for segments of clamped curves.
    EXPECT_LE(MaxDeviation(source, clamped, a, b), 1e-11 * Scale(source)) << what;
    GwFreeWorkMemory(&work);
  }
}

TEST(GwCurveSegments, SplitHalvesMeetAndFollowTheCurve) {
  std::mt19937 random(3411202);
  for (const TestCurve& source : SampleCurves(true, random)) {
    const double start = RangeStart(source), end = RangeEnd(source);
    std::vector<double> at = {start + 0.3 * (end - start)};
    // Splitting exactly at an interior knot is a case of its own, because the knot already has
    // some multiplicity there and fewer insertions are needed to reach a clamped end.
    for (std::size_t i = source.p + 1; i + source.p + 1 < source.knots.size(); ++i) at.push_back(source.knots[i]);
    for (double u : at) {
      const std::string what = Describe(source) + " at " + std::to_string(u);
      GwCurve* left = nullptr;
      GwCurve* right = nullptr;
      ASSERT_EQ(GwSplitCurve(&source.curve, u, &left, &right, nullptr, nullptr, nullptr), 0) << what;
      const TestCurve L = FromRecord(*left), R = FromRecord(*right);
      GxFree(left);
      GxFree(right);
      ExpectClampedTo(L, start, u, what);
      ExpectClampedTo(R, u, end, what);
      EXPECT_LE(MaxDeviation(source, L, start, u), 1e-12 * Scale(source)) << what;
      EXPECT_LE(MaxDeviation(source, R, u, end), 1e-12 * Scale(source)) << what;
      // The last point of the left half and the first of the right half must agree to the bit, so
      // that the halves meet without a gap; closeness within a tolerance would not be enough.
      const GwPoint& joinL = L.points.back();
      const GwPoint& joinR = R.points.front();
      EXPECT_EQ(joinL.x, joinR.x) << what;
      EXPECT_EQ(joinL.w, joinR.w) << what;
    }
    // A split at either end would leave one half without length, and NaN has no place in the
    // range. All three are refused, and left must stay null so that the caller has nothing to
    // free.
    for (double u : {source.knots.front(), source.knots.back(), std::numeric_limits<double>::quiet_NaN()}) {
      GwCurve* left = nullptr;
      GwCurve* right = nullptr;
      EXPECT_EQ(GwSplitCurve(&source.curve, u, &left, &right, nullptr, nullptr, nullptr), 1);
      EXPECT_EQ(left, nullptr);
    }
  }
}

TEST(GwCurveSegments, BezierPiecesCoverTheirSpans) {
  std::mt19937 random(3411203);
  for (const TestCurve& source : SampleCurves(true, random)) {
    const std::string what = Describe(source);
    const uint32_t count = GwCountKnotSpans(&source.knotVector, source.p);
    std::vector<GwCurve*> pieces;
    // The caller provides the pieces, one per span of non-zero length, each with p + 1 points and
    // 2p + 2 knots. For degree 3 that is 4 points and 8 knots.
    for (uint32_t i = 0; i < count; ++i) pieces.push_back(GwAllocCurve(source.p, static_cast<uint16_t>(source.p),
                                                                       2 * source.p + 1, nullptr));
    ASSERT_EQ(GwDecomposeCurveToBezier(&source.curve, pieces.data()), 0) << what;
    uint32_t piece = 0;
    for (std::size_t i = source.p; i + source.p + 1 < source.knots.size(); ++i) {
      // Repeated knots form spans of zero length that produce no piece. The piece index therefore
      // advances separately from i, which keeps pieces and spans in step.
      if (source.knots[i] == source.knots[i + 1]) continue;
      const TestCurve bezier = FromRecord(*pieces[piece++]);
      ExpectClampedTo(bezier, source.knots[i], source.knots[i + 1], what);
      EXPECT_LE(MaxDeviation(source, bezier, source.knots[i], source.knots[i + 1]), 1e-12 * Scale(source)) << what;
    }
    // A piece of the wrong size is refused.
    GxFree(pieces.back());
    // The replacement has one point and one knot too many but is consistent in itself, so only the
    // mismatch with the source can cause the refusal. It sits in the last place, so the pieces
    // before it still fit.
    pieces.back() = GwAllocCurve(source.p + 1, static_cast<uint16_t>(source.p), 2 * source.p + 2, nullptr);
    EXPECT_EQ(GwDecomposeCurveToBezier(&source.curve, pieces.data()), 1) << what;
    for (GwCurve* c : pieces) GxFree(c);
  }
}

TEST(GwCurveSegments, ReversalRunsTheCurveBackwards) {
  std::mt19937 random(3411204);
  for (bool clamped : {true, false})
    for (const TestCurve& source : SampleCurves(clamped, random)) {
      const std::string what = Describe(source);
      GwWorkMemory work;
      GwInitWorkMemory(&work);
      GwCurve target;
      GwInitCurve(&target);
      // The parameter is not const because the same record may serve as target, as in the second
      // call below. Here the target is separate, and the source must stay unchanged for the
      // comparisons that follow.
      ASSERT_EQ(GwReverseCurve(const_cast<GwCurve*>(&source.curve), &target, &work), 0) << what;
      const TestCurve reversed = FromRecord(target);
      // Reversal mirrors the parameter about the middle of the whole knot vector, so t becomes
      // first knot + last knot - t. This also fits unclamped vectors: with knots 0 to 7 and degree
      // 2 the range [2, 5] maps onto itself, 2 to 5 and 5 to 2.
      const Real sum = static_cast<Real>(source.knots.front()) + source.knots.back();
      EXPECT_LE(MaxDeviation(source, reversed, RangeStart(source), RangeEnd(source), [&](Real t) { return sum - t; }),
                1e-11 * Scale(source))
          << what;
      // Twice in place: the points come back exactly, the knots to rounding.
      ASSERT_EQ(GwReverseCurve(&target, &target, &work), 0) << what;
      const TestCurve twice = FromRecord(target);
      // Points only change places, so two reversals restore them exactly. Knots go through two
      // subtractions and may differ in the last bits; the small absolute term in their tolerance
      // covers a sum near zero.
      for (std::size_t i = 0; i < source.points.size(); ++i) EXPECT_EQ(twice.points[i].x, source.points[i].x) << what;
      for (std::size_t i = 0; i < source.knots.size(); ++i)
        EXPECT_NEAR(twice.knots[i], source.knots[i], 1e-14 * std::fabs(sum) + 1e-15) << what;
      if (clamped) {
        EXPECT_EQ(twice.knots.front(), source.knots.front());
        EXPECT_EQ(twice.knots.back(), source.knots.back());
      }
      GwFreeWorkMemory(&work);
    }
}

TEST(GwCurveSegments, LongKnotRunsAreReducedWithoutMovingTheCurve) {
  // An interior run of p + 1: the two pieces join at the middle of their end
  // points, the knot keeps multiplicity p.
  TestCurve broken;
  // Six points and nine knots describe two separate parabolas, one ending at (2, 0) and the other
  // starting at (2, 2). Merging must replace these two points by their middle (2, 1) and drop one
  // of the three knots at 1.
  broken.p = 2;
  broken.points = {{0, 0, 0, kGwNonRationalW}, {1, 1, 0, kGwNonRationalW}, {2, 0, 0, kGwNonRationalW},
                   {2, 2, 0, kGwNonRationalW}, {3, 1, 0, kGwNonRationalW}, {4, 0, 0, kGwNonRationalW}};
  broken.knots = {0, 0, 0, 1, 1, 1, 2, 2, 2};
  broken.Bind();
  GwWorkMemory work;
  GwInitWorkMemory(&work);
  ASSERT_EQ(GwMergeExcessKnots(&broken.curve, &work), 0);
  const TestCurve joined = FromRecord(broken.curve);
  EXPECT_EQ(joined.knots, (std::vector<double>{0, 0, 0, 1, 1, 2, 2, 2}));
  ASSERT_EQ(joined.points.size(), 5u);
  EXPECT_EQ(joined.points[2].x, 2.0);
  EXPECT_EQ(joined.points[2].y, 1.0);
  EXPECT_EQ(joined.points[3].x, 3.0);
  // Evaluating at the knot from both sides shows that the gap in y, 0 against 2 before the merge,
  // is closed.
  double left[3], right[3];
  ASSERT_EQ(GwEvaluateCurvePoint(&broken.curve, 1.0, kGwSideLeft, left), 0);
  ASSERT_EQ(GwEvaluateCurvePoint(&broken.curve, 1.0, kGwSideRight, right), 0);
  EXPECT_EQ(left[1], right[1]);

  // End runs longer than p + 1 hold points without influence: they go and
  // the curve stays where it was, rational or not.
  std::mt19937 random(3411205);
  for (const TestCurve& source : SampleCurves(true, random)) {
    TestCurve padded = source;
    const uint32_t p = source.p;
    padded.knots.insert(padded.knots.begin(), 2, source.knots.front());
    padded.knots.insert(padded.knots.end(), 1, source.knots.back());
    // The extra points are moved by 100 so that they stand out: if the clean-up dropped a real
    // point and kept one of these, the point comparison below would fail. Three knots and three
    // points are added, so the sizes still match.
    GwPoint ghost = source.points.front();
    ghost.x += 100;
    padded.points.insert(padded.points.begin(), 2, ghost);
    ghost = source.points.back();
    ghost.y -= 100;
    padded.points.push_back(ghost);
    // The insertions may have moved the vectors' storage, so the record is bound again only after
    // the last of them.
    padded.Bind();
    const std::string what = Describe(source);
    ASSERT_EQ(GwMergeExcessKnots(&padded.curve, &work), 0) << what;
    const TestCurve cleaned = FromRecord(padded.curve);
    EXPECT_EQ(cleaned.knots, source.knots) << what;
    ASSERT_EQ(cleaned.points.size(), source.points.size()) << what;
    for (std::size_t i = 0; i < source.points.size(); ++i) EXPECT_EQ(cleaned.points[i].x, source.points[i].x) << what;
    (void)p;
  }
  GwFreeWorkMemory(&work);
}

TEST(GwCurveSegments, DataThatCannotBeUsedGivesAStatus) {
  // The base is a valid rational curve of degree 2 with two spans. Each spoiler breaks one thing
  // in it, so a refusal can be put down to that one defect.
  const auto base = [] {
    TestCurve c;
    c.p = 2;
    c.points = {{0, 0, 0, 1}, {1, 2, 0, 1}, {2, 0, 1, 1}, {3, 1, 0, 1}};
    c.knots = {0, 0, 0, 0.5, 1, 1, 1};
    c.Bind();
    return c;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The table stores plain function pointers, and a lambda converts to one only without captures.
  // That is why NaN is handed in as an argument.
  const std::vector<std::pair<const char*, void (*)(TestCurve&, double)>> spoilers = {
      {"NaN control point", [](TestCurve& c, double n) { c.points[1].y = n; }},
      {"infinite control point", [](TestCurve& c, double) { c.points[2].z = HUGE_VAL; }},
      {"zero weight", [](TestCurve& c, double) { c.points[1].w = 0; }},
      {"decreasing knots", [](TestCurve& c, double) { c.knots[3] = 1.5; }},
      {"NaN knot", [](TestCurve& c, double n) { c.knots[3] = n; }},
      {"degree above the limit",
       [](TestCurve& c, double) {
         // Everything but the degree is consistent here. With a limit of 32 this makes degree 33,
         // 34 points and 68 knots, half of them 0 and half 1. The vectors change size, so this
         // spoiler has to bind again itself.
         c.p = kGwMaxDegree + 1;
         c.points.assign(kGwMaxDegree + 2, GwPoint{0, 0, 0, kGwNonRationalW});
         c.knots.assign(2 * kGwMaxDegree + 4, 0.0);
         for (uint32_t i = kGwMaxDegree + 2; i < c.knots.size(); ++i) c.knots[i] = 1.0;
         c.Bind();
       }},
      {"empty curve", [](TestCurve& c, double) { GwInitCurve(&c.curve); }},
  };
  for (const auto& [what, spoil] : spoilers) {
    TestCurve c = base();
    // Binding must come before the spoiler: the empty-curve case resets only the record, and
    // binding afterwards would restore it. The other spoilers write into storage the record
    // already points to.
    c.Bind();
    spoil(c, nan);
    GwWorkMemory work;
    GwInitWorkMemory(&work);
    GwCurve target;
    GwInitCurve(&target);
    GwCurve* out = nullptr;
    GwCurve* right = nullptr;
    // Both pieces have the right size for the two spans of the base curve, so the decomposition
    // can only fail because of the curve's data.
    GwCurve* pieces[2] = {GwAllocCurve(2, 2, 5, nullptr), GwAllocCurve(2, 2, 5, nullptr)};
    EXPECT_EQ(GwClampCurveToInterval(&c.curve, 0, 1, &work), 1) << what;
    EXPECT_EQ(GwExtractCurveSegment(&c.curve, 0.2, 0.7, &target, &work, &work), 1) << what;
    EXPECT_EQ(GwExtractCurveSegmentCopy(&c.curve, 0.2, 0.7, &out, nullptr, nullptr), 1) << what;
    EXPECT_EQ(GwSplitCurve(&c.curve, 0.4, &out, &right, nullptr, nullptr, nullptr), 1) << what;
    EXPECT_EQ(GwDecomposeCurveToBezier(&c.curve, pieces), 1) << what;
    EXPECT_EQ(GwReverseCurve(&c.curve, &target, &work), 1) << what;
    EXPECT_EQ(GwMergeExcessKnots(&c.curve, &work), 1) << what;
    // Neither the copy nor the split may hand out a curve when it fails, so there is nothing to
    // free here apart from the two pieces.
    EXPECT_EQ(out, nullptr) << what;
    GxFree(pieces[0]);
    GxFree(pieces[1]);
    GwFreeWorkMemory(&work);
  }
  // Intervals outside the range or not finite.
  TestCurve c = base();
  c.Bind();
  GwCurve* out = nullptr;
  // The base curve runs from 0 to 1. The pairs leave that range on the left and on the right, or
  // have a bound that is NaN or infinite.
  for (const auto& [a, b] : std::vector<std::pair<double, double>>{{-1, 0.5}, {0.5, 2}, {nan, 0.5}, {0, HUGE_VAL}})
    EXPECT_EQ(GwExtractCurveSegmentCopy(&c.curve, a, b, &out, nullptr, nullptr), 1) << a << " " << b;
  EXPECT_EQ(out, nullptr);
}
