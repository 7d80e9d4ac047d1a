// Curve lengths against closed forms, and the answer when a tolerance
// cannot be met.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmgCurveTestHelpers.h"

using namespace qmgcurvetest;

namespace {

// A cubic B-spline with `spans` spans whose control points run along a
// line at uneven steps: its speed varies, its length is the chord.
QmgCountedPtr<QmgCurve> StraightSpline(uint32_t spans, const QmgVector3d& from, const QmgVector3d& to) {
  // A cubic needs control points + 4 knots counted with multiplicity: 4 + 4 at the ends and spans
  // - 1 inside give spans + 7, hence spans + 3 points.
  const uint32_t count = spans + 3;
  std::vector<QmgVector3d> points;
  for (uint32_t i = 0; i < count; ++i) {
    double s = static_cast<double>(i) / (count - 1);
    // Both ends stay put (0 to 0, 1 to 1) and the middle bunches up: 0.25 becomes 0.0625 * 2.5 =
    // 0.15625.
    s = s * s * (3.0 - 2.0 * s);  // monotone, so the curve never turns back
    points.push_back(from + (to - from) * s);
  }
  std::vector<double> knots;
  std::vector<uint32_t> mults;
  for (uint32_t i = 0; i <= spans; ++i) {
    knots.push_back(static_cast<double>(i));
    // Multiplicity 4, degree + 1, clamps the ends, so the curve starts at `from` and ends at `to`
    // and its length is the whole chord.
    mults.push_back(i == 0 || i == spans ? 4u : 1u);
  }
  QmgCountedPtr<QmgBSplineCurve> b;
  EXPECT_EQ(QmgBSplineCurve::Create(points.data(), count, nullptr, knots.data(), mults.data(), spans + 1, 3, 3, 0, &b),
            0u);
  return QmgCountedPtr<QmgCurve>(b.Get());
}

// A degree-one B-spline through a zigzag: a corner at every inner knot.
QmgCountedPtr<QmgCurve> Zigzag(uint32_t corners, double* length) {
  std::vector<QmgVector3d> points;
  std::vector<double> knots;
  std::vector<uint32_t> mults;
  *length = 0.0;
  for (uint32_t i = 0; i <= corners + 1; ++i) {
    points.push_back(QmgVector3d(i, i % 2 == 0 ? 0.0 : 0.75, 0.0));
    // Each leg is sqrt(1 + 0.75 * 0.75) = 1.25 long, so 500 corners make 501 legs and 626.25 in
    // all.
    if (i > 0) *length += Dist(points[i], points[i - 1]);
    // The knot step of 0.3 makes the speed differ from the leg length; a length summed over the
    // parameter without the speed would be off.
    knots.push_back(static_cast<double>(i) * 0.3);
    mults.push_back(i == 0 || i == corners + 1 ? 2u : 1u);
  }
  QmgCountedPtr<QmgBSplineCurve> b;
  EXPECT_EQ(QmgBSplineCurve::Create(points.data(), static_cast<uint32_t>(points.size()), nullptr, knots.data(),
                                    mults.data(), static_cast<uint32_t>(knots.size()), 1, 3, 0, &b),
            0u);
  return QmgCountedPtr<QmgCurve>(b.Get());
}

}  // namespace

TEST(QmgCurveLength, ClosedFormsWithinTheTolerance) {
  struct Case {
    const char* what;
    QmgCountedPtr<QmgCurve> curve;
    double expected;
  };
  std::vector<Case> cases;
  QmgCountedPtr<QmgCurve> c;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(1, 2, 3), QmgVector3d(4, -2, 5), 3, &c), 0u);
  cases.push_back({"segment", c, std::sqrt(29.0)});
  ASSERT_EQ(QmKGeomCreateCircleCurve(Tilted(), 2.5, &c, 0.0, 360.0, 3), 0u);
  cases.push_back({"circle", c, 5.0 * kPi});
  ASSERT_EQ(QmKGeomCreateArcCurve(Tilted(1.5), 2.0, -0.5, 2.0, 3, &c), 0u);
  cases.push_back({"scaled arc", c, 1.5 * 2.0 * 2.5});
  ASSERT_EQ(QmgParabola::Create(QmgAxis2Placement(), 0.25, QmgInterval(0, 2), 3, &c), 0u);
  // With focal length 0.25 this is the length of y = x * x from x = 0 to 1, about 1.4789.
  cases.push_back({"parabola", c, 0.5 * (std::sqrt(5.0) + 0.5 * std::asinh(2.0))});
  cases.push_back({"straight spline, 2000 spans", StraightSpline(2000, QmgVector3d(-3, 1, 2), QmgVector3d(7, 4, -1)),
                   std::sqrt(100.0 + 9.0 + 9.0)});
  double zigzag = 0.0;
  // Must run before the push_back below, because it fills in the expected length as well as the
  // curve.
  c = Zigzag(500, &zigzag);
  cases.push_back({"zigzag, 500 corners", c, zigzag});
  for (const Case& k : cases) {
    ASSERT_TRUE(k.curve) << k.what;
    for (double tolerance : {1e-4, 1e-8, 1e-11}) {
      double length = -1.0;
      ASSERT_EQ(k.curve->ComputeLength(nullptr, tolerance, &length), 0u) << k.what << " " << tolerance;
      EXPECT_NEAR(length, k.expected, tolerance) << k.what << " " << tolerance;
    }
    double length = -1.0;
    // A tolerance of zero is accepted, unlike the tiny positive ones in
    // UnreachableToleranceIsAFailure, and the result is then held to a relative 1e-9.
    ASSERT_EQ(k.curve->ComputeLength(nullptr, 0.0, &length), 0u) << k.what;
    EXPECT_NEAR(length, k.expected, 1e-9 * k.expected) << k.what;
  }
}

TEST(QmgCurveLength, SubIntervalsAddUp) {
  QmgCountedPtr<QmgCurve> c;
  ASSERT_EQ(QmgEllipse::Create(Tilted(), 3.0, 1.25, 0.2, 5.0, 3, &c), 0u);
  const QmgInterval iv = c->GetInterval();
  // An uneven split, 63% of the way along, so that the two parts differ and symmetry of the
  // ellipse cannot hide an error.
  const double middle = 0.37 * iv.m_dMin + 0.63 * iv.m_dMax;
  double whole = 0.0, first = 0.0, second = 0.0;
  const QmgInterval a(iv.m_dMin, middle), b(middle, iv.m_dMax);
  ASSERT_EQ(c->ComputeLength(nullptr, 1e-11, &whole), 0u);
  ASSERT_EQ(c->ComputeLength(&a, 1e-11, &first), 0u);
  ASSERT_EQ(c->ComputeLength(&b, 1e-11, &second), 0u);
  // Three lengths, each allowed 1e-11 of error, can differ by 3e-11 together.
  EXPECT_NEAR(first + second, whole, 3e-11);
}

// A tolerance below what the doubles resolve on the curve's length is a
// failure, and the output keeps its value.
TEST(QmgCurveLength, UnreachableToleranceIsAFailure) {
  struct Case {
    const char* what;
    double radius;
    double tolerance;
  };
  // Near 2 * pi neighbouring doubles are about 9e-16 apart, and near 6.28e12 about 0.001, so none
  // of these tolerances can be resolved.
  const Case cases[] = {
      {"unit circle, 1e-300", 1.0, 1e-300},
      {"unit circle, 1e-20", 1.0, 1e-20},
      {"circle of radius 1e12, 1e-9", 1e12, 1e-9},
  };
  for (const Case& k : cases) {
    QmgCountedPtr<QmgCurve> c;
    ASSERT_EQ(QmKGeomCreateCircleCurve(Tilted(), k.radius, &c, 0.0, 360.0, 3), 0u) << k.what;
    double length = -1.0;
    EXPECT_EQ(c->ComputeLength(nullptr, k.tolerance, &length), kQmgCurveNotAvailable) << k.what;
    // Compared exactly: -1.0 was set before the call and a failing call must not write a partial
    // sum over it.
    EXPECT_EQ(length, -1.0) << k.what;
    // The same curve at a tolerance it can meet.
    ASSERT_EQ(c->ComputeLength(nullptr, 1e-9 * k.radius, &length), 0u) << k.what;
    // The bound scales with the radius, so the circle of radius 1e12 is held to 1000 units and the
    // unit circle to 1e-9.
    EXPECT_NEAR(length, 2.0 * kPi * k.radius, 1e-9 * k.radius) << k.what;
  }
}
