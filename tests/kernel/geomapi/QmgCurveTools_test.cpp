// The curve tools: curve/curve crossings and overlaps, closest points with
// a curve reduced to a point, projections by the kernel and by the
// library, one-sided evaluation at a kink, and continuity breaks by level.
#include <gtest/gtest.h>

#include <cmath>

#include "geomapi/QmgCurveTools.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgBSplineCurve.h"

namespace {

// The segments run by arc length from the first point, which the expected parameters below rely
// on: on the segment from (1, -1, 0) to (1, 3, 0), y = 0 is at parameter 1. EXPECT is used because
// the fatal ASSERT macros need a function returning void.
QmgCountedPtr<QmgCurve> Segment(QmgVector3d a, QmgVector3d b) {
  QmgCountedPtr<QmgCurve> line;
  EXPECT_EQ(QmKGeomCreateSegmentCurve(a, b, 3, &line), 0u);
  return line;
}

// A cubic B-spline over [0, 4] with interior knots 1, 2, 3 of the given
// multiplicities.
QmgCountedPtr<QmgCurve> Cubic(const uint32_t (&interior)[3]) {
  const double knots[5] = {0, 1, 2, 3, 4};
  const uint32_t multiplicities[5] = {4, interior[0], interior[1], interior[2], 4};
  // A B-spline has as many control points as the sum of its multiplicities less degree + 1: (8 +
  // interior) - 4. With {3, 2, 1} that is 10. The array of 16 covers interior multiplicities up to
  // 4 each.
  const uint32_t count = 4 + interior[0] + interior[1] + interior[2];
  QmgVector3d points[16];
  for (uint32_t i = 0; i < count; ++i) points[i] = QmgVector3d(i, std::cos(1.7 * i), 0.05 * i * i);
  QmgCountedPtr<QmgBSplineCurve> curve;
  EXPECT_EQ(QmgBSplineCurve::Create(points, count, nullptr, knots, multiplicities, 5, 3, 3, 0, &curve), 0u);
  // The returned pointer must take its own hold on the curve before the local one lets go.
  return QmgCountedPtr<QmgCurve>(curve.Get());
}

}  // namespace

TEST(QmgCurveTools, CrossingLinesGiveOnePointAndCollinearSegmentsOneStretch) {
  const QmgCountedPtr<QmgCurve> a = Segment({0, 0, 0}, {4, 0, 0});
  const QmgCountedPtr<QmgCurve> b = Segment({1, -1, 0}, {1, 3, 0});
  QmTArray<QmgCurveCurveResult> out;
  ASSERT_EQ(QmgCurveTools::IntersectCurves(a, a->GetInterval(), b, b->GetInterval(), 1e-9, out), 0u);
  ASSERT_EQ(out.GetCount(), 1u);
  EXPECT_EQ(out[0].m_uiPointCount, 1u);
  // The crossing is (1, 0, 0), one unit from the start of either segment.
  EXPECT_NEAR(out[0].m_first.m_dParameterA, 1.0, 1e-9);
  EXPECT_NEAR(out[0].m_first.m_dParameterB, 1.0, 1e-9);
  const QmgCountedPtr<QmgCurve> c = Segment({2, 0, 0}, {6, 0, 0});
  ASSERT_EQ(QmgCurveTools::IntersectCurves(a, a->GetInterval(), c, c->GetInterval(), 1e-9, out), 0u);
  ASSERT_EQ(out.GetCount(), 1u) << "the earlier result is cleared";
  EXPECT_EQ(out[0].m_uiPointCount, 2u);
  // Which end of the stretch comes first isn't fixed, so the two are sorted. The segments share x
  // from 2 to 4, which are also the parameters on the first curve.
  const double lo = std::fmin(out[0].m_first.m_dParameterA, out[0].m_second.m_dParameterA);
  const double hi = std::fmax(out[0].m_first.m_dParameterA, out[0].m_second.m_dParameterA);
  EXPECT_NEAR(lo, 2.0, 1e-9);
  EXPECT_NEAR(hi, 4.0, 1e-9);
  // No curve: a status, nothing appended.
  EXPECT_NE(QmgCurveTools::IntersectCurves(a, a->GetInterval(), QmgCountedPtr<QmgCurve>(), QmgInterval(0, 1), 1e-9,
                                           out),
            0u);
  EXPECT_EQ(out.GetCount(), 0u);
}

TEST(QmgCurveTools, AnIntervalReducedToAPointIsProjectedOnTheOtherCurve) {
  const QmgCountedPtr<QmgCurve> a = Segment({0, 0, 0}, {4, 0, 0});
  const QmgCountedPtr<QmgCurve> b = Segment({2, 1, 0}, {2, 5, 0});
  QmTArray<QmgCurveCurveResult> out;
  // The interval (2, 2) is the point (2, 0, 0), whose nearest point on the other segment is its
  // start, (2, 1, 0), at distance 1. Such a point case gives two records with the same values.
  ASSERT_EQ(QmgCurveTools::SolveCurveCurve(a, QmgInterval(2, 2), b, b->GetInterval(), 1e-9, false, out, 10.0), 0u);
  ASSERT_EQ(out.GetCount(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    EXPECT_NEAR(out[i].m_dValue, 1.0, 1e-9);
    // Compared exactly, because the parameter of the reduced curve is handed through and not
    // solved for.
    EXPECT_EQ(out[i].m_first.m_dParameterA, 2.0);
    EXPECT_NEAR(out[i].m_first.m_dParameterB, 0.0, 1e-9);
  }
  // The roles swapped: the parameter on the first curve is the projection's.
  ASSERT_EQ(QmgCurveTools::SolveCurveCurve(b, b->GetInterval(), a, QmgInterval(3, 3), 1e-9, false, out, 10.0), 0u);
  ASSERT_EQ(out.GetCount(), 2u);
  EXPECT_NEAR(out[0].m_first.m_dParameterA, 0.0, 1e-9);
  EXPECT_EQ(out[0].m_first.m_dParameterB, 3.0);
  // From (3, 0, 0) to (2, 1, 0) the distance is sqrt(1 + 1).
  EXPECT_NEAR(out[0].m_dValue, std::sqrt(2.0), 1e-9);
}

TEST(QmgCurveTools, ClosestPointsOfSkewSegments) {
  const QmgCountedPtr<QmgCurve> a = Segment({0, 0, 0}, {4, 0, 0});
  const QmgCountedPtr<QmgCurve> b = Segment({1, -2, 3}, {1, 2, 3});
  QmTArray<QmgCurveCurveResult> out;
  ASSERT_EQ(QmgCurveTools::SolveCurveCurve(a, a->GetInterval(), b, b->GetInterval(), 1e-9, false, out, 10.0), 0u);
  // The number of records is left open; what counts is that the first one holds the smallest
  // distance.
  ASSERT_GE(out.GetCount(), 1u);
  EXPECT_NEAR(out[0].m_dValue, 3.0, 1e-7);
  // The parameters get a wider tolerance than the distance: near a minimum the distance is flat,
  // so a small shift in the parameter hardly changes it.
  EXPECT_NEAR(out[0].m_first.m_dParameterA, 1.0, 1e-6);
  EXPECT_NEAR(out[0].m_first.m_dParameterB, 2.0, 1e-6);
}

TEST(QmgCurveTools, KernelAndLibraryProjectionsAgree) {
  const uint32_t simple[3] = {1, 1, 1};
  const QmgCountedPtr<QmgCurve> curve = Cubic(simple);
  for (const QmgVector3d& point : {QmgVector3d(1.3, 2.0, 0.5), QmgVector3d(3.1, -1.0, 0.0)}) {
    QmTArray<QmgCurvePointResult> kernel, library;
    // The fifth argument chooses the method: false is the kernel's own projection, true the
    // library's.
    ASSERT_EQ(QmgCurveTools::ProjectPoint(curve, curve->GetInterval(), point, 1e-9, false, kernel), 0u);
    ASSERT_EQ(QmgCurveTools::ProjectPoint(curve, curve->GetInterval(), point, 1e-9, true, library), 0u);
    ASSERT_GE(kernel.GetCount(), 1u);
    ASSERT_GE(library.GetCount(), 1u);
    EXPECT_NEAR(kernel[0].m_dValue, library[0].m_dValue, 1e-7);
    EXPECT_NEAR(kernel[0].m_dParameter, library[0].m_dParameter, 1e-5);
    // No point of a dense sampling is nearer.
    for (int i = 0; i <= 400; ++i) {
      QmgVector3d p;
      ASSERT_EQ(curve->EvaluatePoint(4.0 * i / 400.0, &p), 0u);
      const double d = std::sqrt((p.m_dX - point.m_dX) * (p.m_dX - point.m_dX) +
                                 (p.m_dY - point.m_dY) * (p.m_dY - point.m_dY) +
                                 (p.m_dZ - point.m_dZ) * (p.m_dZ - point.m_dZ));
      // Checks that the first record is the global minimum and not a local one, over 401 samples
      // in steps of 0.01. The kernel's result is tied to it by the comparison above.
      EXPECT_GE(d, library[0].m_dValue - 1e-9);
    }
  }
}

TEST(QmgCurveTools, EvaluationOnBothSidesSeesTheKink) {
  // Multiplicity 3 on a cubic leaves continuity 3 - 3 = 0 at knot 1: the curve is connected there
  // but its tangent may jump.
  const uint32_t kinked[3] = {3, 1, 1};
  const QmgCountedPtr<QmgCurve> curve = Cubic(kinked);
  std::vector<QmgCurveSideEvaluation> out;
  ASSERT_EQ(QmgCurveTools::EvaluateOnBothSides(curve, {0.5, 1.0}, 1, out), 0u);
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[1].m_dParameter, 1.0);
  // The point is the same from both sides, the first derivative is not.
  const QmgCurveSideEvaluation& at = out[1];
  EXPECT_NEAR(at.m_side0[0].m_dX, at.m_side1[0].m_dX, 1e-12);
  // The jump is in y: the control points are evenly spaced in x, so that slope is 3 on both sides,
  // while the y slope is about 4.0 before the knot and 1.5 after it.
  EXPECT_GT(std::fabs(at.m_side0[1].m_dY - at.m_side1[1].m_dY) + std::fabs(at.m_side0[1].m_dX - at.m_side1[1].m_dX),
            1e-3);
  // Order 1 leaves the third vector zero on both sides.
  EXPECT_EQ(at.m_side0[2].m_dX, 0.0);
  EXPECT_EQ(at.m_side1[2].m_dZ, 0.0);
  // A curve that does not become a library B-spline, and too high an order.
  QmgCountedPtr<QmgCurve> circle;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0, &circle), 0u);
  EXPECT_EQ(QmgCurveTools::EvaluateOnBothSides(circle, {0.5}, 1, out), 0xFFFFFFFFu);
  EXPECT_EQ(QmgCurveTools::EvaluateOnBothSides(curve, {0.5}, 3, out), 0xFFFFFFFFu);
  // The two refused calls left the earlier result in place, unlike IntersectCurves, which empties
  // its output on failure.
  EXPECT_EQ(out.size(), 2u);
}

TEST(QmgCurveTools, ContinuityBreaksAreRankedByMultiplicityAndListedOnce) {
  const uint32_t interior[3] = {3, 2, 1};
  const QmgCountedPtr<QmgCurve> curve = Cubic(interior);
  const double knots[5] = {0, 1, 2, 3, 4};
  // Must repeat the multiplicities the curve was built with, including the full ones at the ends.
  const uint32_t multiplicities[5] = {4, 3, 2, 1, 4};
  // Filled with non-zero values so that a count the call fails to write would show.
  uint32_t counts[3] = {5, 5, 5};
  QmTArray<double> breaks;
  ASSERT_EQ(QmgCurveTools::FindContinuityBreaks(curve, knots, multiplicities, 5, 3, counts, breaks), 0u);
  ASSERT_EQ(breaks.GetCount(), counts[0] + counts[1] + counts[2]);
  // The breaks lie in one array grouped by level, and the counts give the group sizes: positions
  // below counts[0] are level 1, the next counts[1] are level 2, the rest level 3. Zero means not
  // listed. The comparison is exact, so a break has to be the very knot value.
  auto levelOf = [&](double value) {
    for (uint32_t at = 0; at < breaks.GetCount(); ++at)
      if (breaks[at] == value) return at < counts[0] ? 1u : at < counts[0] + counts[1] ? 2u : 3u;
    return 0u;
  };
  EXPECT_EQ(levelOf(1.0), 1u);
  EXPECT_EQ(levelOf(2.0), 2u);
  EXPECT_EQ(levelOf(3.0), 3u);
  // A knot of multiplicity 3 also breaks the higher continuities, but it is listed once, under its
  // lowest level.
  for (double v : {1.0, 2.0, 3.0}) {
    uint32_t seen = 0;
    for (uint32_t at = 0; at < breaks.GetCount(); ++at) seen += breaks[at] == v ? 1 : 0;
    EXPECT_EQ(seen, 1u) << v;
  }
  // No knots is a valid request: the status is 0, and the counts and the list of the earlier call
  // are reset.
  ASSERT_EQ(QmgCurveTools::FindContinuityBreaks(curve, nullptr, nullptr, 0, 3, counts, breaks), 0u);
  EXPECT_EQ(breaks.GetCount() + counts[0] + counts[1] + counts[2], 0u);
  QmgCountedPtr<QmgCurve> circle;
  ASSERT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), 1.0, &circle), 0u);
  EXPECT_EQ(QmgCurveTools::FindContinuityBreaks(circle, knots, multiplicities, 5, 3, counts, breaks), 0xFFFFFFFFu);
}
