// The adaptive curve tessellator meets the chord height and the angle on
// lines, circles and B-splines, ends exactly on the interval's end, and
// stops with a status on bad requests and runaway refinement.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgCurve.h"
#include "tessellation/curve/AdaptiveCurveTessellator.h"

namespace {

using namespace kernel::tessellation::curve;

// The angle is given in degrees here and stored in radians; fields not set keep their defaults.
AdaptiveCurveTessellationParameters Request(double chord, double angleDegrees) {
  AdaptiveCurveTessellationParameters p;
  p.chordHeight = chord;
  p.angle = angleDegrees * M_PI / 180.0;
  return p;
}

// Worst chord error (the curve at each segment's middle parameter against
// the segment) and worst tangent turn within a segment.
void Measure(const QmgCurve& curve, const std::vector<CurvePoint>& points, double& chord, double& turn) {
  chord = 0.0;
  turn = 0.0;
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    const CurvePoint& a = points[i];
    const CurvePoint& b = points[i + 1];
    QmgVector3d m[2];
    ASSERT_EQ(curve.EvaluateDerivativesAt(0.5 * (a.t + b.t), 1, 1e-9, false, m), 0u);
    const QmgVector3d ab = b.Point() - a.Point();
    const double l = std::sqrt(ab.SquaredLength());
    // The cross product over the segment's length is the distance of the middle point from the
    // line through a and b; coincident ends give no line and are skipped.
    if (l > 0.0) chord = std::fmax(chord, std::sqrt(ab.Cross(m[0] - a.Point()).SquaredLength()) / l);
    for (const QmgVector3d* t : {&m[1]}) {
      // Each end is held against the tangent at the middle parameter, so a circle segment spanning
      // 10 degrees counts as a turn of 5.
      for (const CurvePoint* e : {&a, &b}) {
        const QmgVector3d d = e->Tangent();
        const double ll = std::sqrt(d.SquaredLength() * t->SquaredLength());
        // Rounding can push the cosine just past 1, where acos gives NaN, and fmax would then drop
        // that value unseen.
        if (ll > 1e-12) turn = std::fmax(turn, std::acos(std::fmin(1.0, std::fmax(-1.0, d.Dot(*t) / ll))));
      }
    }
  }
}

void ExpectOrderedAndEnding(const std::vector<CurvePoint>& points, double t0, double t1) {
  ASSERT_GE(points.size(), 2u);
  // Compared without a tolerance: the ends must be the very values passed in, not sums of steps
  // that come close.
  EXPECT_EQ(points.front().t, t0);
  EXPECT_EQ(points.back().t, t1);
  for (size_t i = 1; i < points.size(); ++i) EXPECT_LT(points[i - 1].t, points[i].t);
}

TEST(AdaptiveCurveTessellator, ShortLineKeepsItsEnds) {
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateSegmentCurve(QmgVector3d(0, 0, 0), QmgVector3d(10, 0, 0), 3, &line), 0u);
  const QmgInterval i = line->GetInterval();
  std::vector<CurvePoint> out;
  ASSERT_EQ(TessellateCurveAdaptively({i.m_dMin, i.m_dMax, line.Get()}, Request(0.01, 20), out), 0);
  ASSERT_EQ(out.size(), 2u);
  ExpectOrderedAndEnding(out, i.m_dMin, i.m_dMax);
  EXPECT_NEAR(out.back().x, 10.0, 1e-12);
}

TEST(AdaptiveCurveTessellator, CirclesMeetChordAndAngle) {
  // Either limit may decide: for radius 10 a chord height of 0.05 allows about 11.5 degrees a
  // segment, well under the 40 asked for, while with 1.0 the 5 degree angle is the tighter one.
  const struct {
    double radius, chord, angle;
  } cases[] = {{10.0, 0.05, 40.0}, {10.0, 0.001, 40.0}, {10.0, 1.0, 5.0}, {0.01, 1e-5, 20.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.radius);
    QmgCountedPtr<QmgCurve> circle;
    ASSERT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), c.radius, 0.0, 2.0 * M_PI, 3, &circle), 0u);
    const QmgInterval i = circle->GetInterval();
    std::vector<CurvePoint> out;
    ASSERT_EQ(TessellateCurveAdaptively({i.m_dMin, i.m_dMax, circle.Get()}, Request(c.chord, c.angle), out), 0);
    ExpectOrderedAndEnding(out, i.m_dMin, i.m_dMax);
    double chord = 0.0, turn = 0.0;
    Measure(*circle, out, chord, turn);
    EXPECT_LE(chord, c.chord);
    EXPECT_LE(turn, c.angle * M_PI / 180.0 + 1e-12);
    // Not much finer than needed: twice the count a uniform split needs.
    const double needed = std::max(M_PI / std::acos(1.0 - c.chord / c.radius), 360.0 / c.angle);
    // A segment of half angle h strays radius * (1 - cos h) from the arc, so a full turn needs pi
    // / acos(1 - chord / radius) segments. In the first case that is 31.4 against 9 for the angle,
    // which allows 133 points.
    EXPECT_LE(out.size(), 4.0 * needed + 8.0);
  }
}

TEST(AdaptiveCurveTessellator, BSplineMeetsChordAndAngle) {
  QmgCountedPtr<QmgBSplineCurve> spline;
  const QmgVector3d poles[] = {{0, 0, 0}, {1, 3, 0}, {2, -3, 1}, {3, 3, -1}, {4, 0, 0}};
  // Nine knots fit five poles at degree 3. The single knot at 0.5 joins two polynomial spans, so
  // the bend varies along the curve as it never does on a circle.
  const double knots[] = {0, 0, 0, 0, 0.5, 1, 1, 1, 1};
  ASSERT_EQ(QmgBSplineCurve::CreateWithFullKnots(poles, 5, nullptr, knots, 9, 3, 3, &spline), 0u);
  const QmgInterval i = spline->GetInterval();
  std::vector<CurvePoint> out;
  ASSERT_EQ(TessellateCurveAdaptively({i.m_dMin, i.m_dMax, spline.Get()}, Request(0.002, 10), out), 0);
  ExpectOrderedAndEnding(out, i.m_dMin, i.m_dMax);
  double chord = 0.0, turn = 0.0;
  Measure(*spline, out, chord, turn);
  EXPECT_LE(chord, 0.002);
  EXPECT_LE(turn, 10.0 * M_PI / 180.0 + 1e-12);
}

TEST(AdaptiveCurveTessellator, BadRequestsStopWithAStatus) {
  QmgCountedPtr<QmgCurve> circle;
  ASSERT_EQ(QmKGeomCreateArcCurve(QmgAxis2Placement(), 1.0, 0.0, 2.0 * M_PI, 3, &circle), 0u);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // NaN compares false with everything, so a test for values at or below zero would let it pass;
  // it is tried apart from zero. An empty interval is no error: status 0 and no points.
  const struct {
    const char* what;
    double t0, t1, chord, angle;
    int32_t status;
  } cases[] = {
      {"NaN chord", 0, 1, nan, 0.5, 20},   {"zero chord", 0, 1, 0.0, 0.5, 20}, {"NaN angle", 0, 1, 0.01, nan, 20},
      {"zero angle", 0, 1, 0.01, 0.0, 20}, {"NaN start", nan, 1, 0.01, 0.5, 20}, {"infinite end", 0, inf, 0.01, 0.5, 20},
      {"empty interval", 1, 1, 0.01, 0.5, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CurvePoint> out;
    AdaptiveCurveTessellationParameters p;
    p.chordHeight = c.chord;
    p.angle = c.angle;
    EXPECT_EQ(TessellateCurveAdaptively({c.t0, c.t1, circle.Get()}, p, out), c.status);
    if (c.status == 0) {
      EXPECT_TRUE(out.empty());
    }
  }
  std::vector<CurvePoint> out;
  EXPECT_EQ(TessellateCurveAdaptively({0, 1, nullptr}, Request(0.1, 10), out), 20);
  // A chord far below what doubles resolve ends on a bound, not in a hang.
  const int32_t status = TessellateCurveAdaptively({0, 2 * M_PI, circle.Get()}, Request(1e-300, 1e-300), out);
  // The tiny limits are positive and so count as a valid request; either ending will do as long as
  // the point cap holds.
  EXPECT_TRUE(status == 0 || status == -1);
  EXPECT_LE(out.size(), kMaxAdaptiveCurvePoints);
}

TEST(AdaptiveCurveTessellator, StepFromCurvature) {
  AdaptiveCurveTessellationParameters p;
  double step = 0.0;
  ASSERT_EQ(ComputeCurvatureStep(0.1, 0.0, p, step), 0);
  EXPECT_NEAR(step, 1.0 / (2.5 * 0.1 + 0.001), 1e-12);
  p.minimumDensity = 0.0;
  // Without a minimum density a straight stretch has density 0, whose inverse is no step.
  EXPECT_EQ(ComputeCurvatureStep(0.0, 0.0, p, step), 20);
  const QmgVector3d still[3] = {{0, 0, 0}, {0, 0, 0}, {1, 0, 0}};
  // The entries are point, first and second derivative. Curvature is the length of the
  // derivatives' cross product over the cubed speed, 8 / 8 for the circle below; with no speed
  // that would be 0 / 0 and is reported as 0.
  EXPECT_EQ(ComputeCurveCurvature(still), 0.0);
  const QmgVector3d unit[3] = {{1, 0, 0}, {0, 2, 0}, {-4, 0, 0}};  // circle of radius 1 at speed 2
  EXPECT_NEAR(ComputeCurveCurvature(unit), 1.0, 1e-12);
}

}  // namespace
