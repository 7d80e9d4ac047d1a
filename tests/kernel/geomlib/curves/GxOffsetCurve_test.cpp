// Offset curves: the offset of a circle in its plane is the concentric
// circle, derivatives agree with differences of the lower ones, offsets
// of offsets fold, and evaluation and projection reach beyond the ends.
#include "geomlib/curves/GxOffsetCurve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxBSplineCurve.h"

namespace {

constexpr double kPi = 3.141592653589793;

// r (cos t, sin t, 0) over [0, 2π], or the line (t, 0, 0) over [0, 2]
// when straight; records the side it was last asked for.
struct Base : GxCurve {
  explicit Base(double radius, bool straight = false) : GxCurve(3), r(radius), line(straight) {}
  double r;
  bool line;
  mutable int lastSide = -1;
  GxStatus Evaluate(double t, uint32_t n, bool side, GxVector3d* out) const override {
    lastSide = side ? 1 : 0;
    for (uint32_t k = 0; k <= n; ++k) {
      if (line) {
        out[k] = k == 0 ? GxVector3d{t, 0, 0} : k == 1 ? GxVector3d{1, 0, 0} : GxVector3d{};
        continue;
      }
      // The k-th derivative turns the point by k quarter turns.
      const double a = t + k * kPi / 2;
      out[k] = {r * std::cos(a), r * std::sin(a), 0};
    }
    return kGxSuccess;
  }
  GxStatus EvaluatePoint(double t, GxVector3d* p) const override { return Evaluate(t, 0, true, p); }
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override {
    *interval = {0.0, line ? 2.0 : 2 * kPi};
    return interval;
  }
};

// The twisted cubic (t, t², t³).
struct Cubic : GxCurve {
  Cubic() : GxCurve(3) {}
  GxStatus Evaluate(double t, uint32_t n, bool, GxVector3d* out) const override {
    const GxVector3d d[4] = {{t, t * t, t * t * t}, {1, 2 * t, 3 * t * t}, {0, 2, 6 * t}, {0, 0, 6}};
    for (uint32_t k = 0; k <= n; ++k) out[k] = k < 4 ? d[k] : GxVector3d{};
    return kGxSuccess;
  }
  GxStatus EvaluatePoint(double t, GxVector3d* p) const override { return Evaluate(t, 0, true, p); }
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override {
    *interval = {-1.0, 1.0};
    return interval;
  }
};

void ExpectNear(const GxVector3d& a, const GxVector3d& b, double tolerance) {
  EXPECT_NEAR(a.x, b.x, tolerance);
  EXPECT_NEAR(a.y, b.y, tolerance);
  EXPECT_NEAR(a.z, b.z, tolerance);
}

// Holds a base curve by a reference of its own, so that it outlives the
// offsets made on it within a test.
struct Held {
  explicit Held(GxCurve* c) : curve(c) { curve->AddReference(); }
  ~Held() { curve->ReleaseReference(); }
  GxCurve* curve;
};

}  // namespace

TEST(GxOffsetCurve, TheOffsetOfACircleInItsPlaneIsTheConcentricCircle) {
  GxQmContext context;
  Held circle(new (&context) Base(1.0));
  // The direction is made unit; positive distances go outwards for a
  // counter-clockwise circle seen from +z, negative ones inwards.
  for (double d : {0.5, -0.25}) {
    GxOffsetCurve offset(3, circle.curve, {0, 2 * kPi}, {0, 0, 2}, d);
    EXPECT_EQ(offset.GetDirection().z, 1.0);
    const double r = 1.0 + d;
    for (double t : {0.0, 0.7, 2.0, 4.5}) {
      GxVector3d out[3];
      ASSERT_EQ(offset.Evaluate(t, 2, true, out), kGxSuccess);
      for (uint32_t k = 0; k < 3; ++k) {
        const double a = t + k * kPi / 2;
        ExpectNear(out[k], {r * std::cos(a), r * std::sin(a), 0}, 1e-14);
      }
      GxVector3d p;
      ASSERT_EQ(offset.EvaluatePoint(t, &p), kGxSuccess);
      ExpectNear(p, out[0], 1e-15);
    }
    GxVector3d four[4];
    EXPECT_EQ(offset.Evaluate(1.0, 3, true, four), kGxDegenerate);
  }
  // At distance 0 the base curve answers, to any order.
  GxOffsetCurve same(3, circle.curve, {0, 2 * kPi}, {0, 0, 1}, 0.0);
  GxVector3d out[5];
  ASSERT_EQ(same.Evaluate(0.0, 4, true, out), kGxSuccess);
  ExpectNear(out[4], {1, 0, 0}, 1e-15);
  ExpectNear(out[3], {0, -1, 0}, 1e-15);
}

TEST(GxOffsetCurve, StraightTangentsAlongTheDirectionAndMissingBases) {
  GxQmContext context;
  Held line(new (&context) Base(0.0, true));
  GxOffsetCurve right(3, line.curve, {0, 2}, {0, 0, 1}, 1.0);
  GxVector3d p[3];
  ASSERT_EQ(right.Evaluate(0.5, 2, true, p), kGxSuccess);
  ExpectNear(p[0], {0.5, -1, 0}, 1e-15);
  ExpectNear(p[1], {1, 0, 0}, 1e-15);
  ExpectNear(p[2], {0, 0, 0}, 1e-15);
  // The tangent runs along the direction: there is no normal.
  GxOffsetCurve along(3, line.curve, {0, 2}, {3, 0, 0}, 1.0);
  EXPECT_EQ(along.Evaluate(0.5, 1, true, p), kGxBadArgument);
  EXPECT_EQ(along.EvaluatePoint(0.5, p), kGxBadArgument);
  // A distance or a direction that is no number gives a status, not points
  // that are none.
  const double nan = std::nan(""), inf = HUGE_VAL;
  struct Unusable {
    GxVector3d direction;
    double distance;
  };
  for (const Unusable& u : {Unusable{{0, 0, 1}, nan}, Unusable{{0, 0, 1}, inf}, Unusable{{0, 0, 1}, -inf},
                            Unusable{{0, nan, 1}, 1.0}, Unusable{{inf, 0, 1}, 1.0}}) {
    GxOffsetCurve bad(3, line.curve, {0, 2}, u.direction, u.distance);
    EXPECT_EQ(bad.Evaluate(0.5, 1, true, p), kGxBadArgument) << u.distance;
    EXPECT_EQ(bad.EvaluatePoint(0.5, p), kGxBadArgument) << u.distance;
  }
  GxOffsetCurve none(3, nullptr, {0, 2}, {0, 0, 1}, 1.0);
  EXPECT_EQ(none.Evaluate(0.5, 0, true, p), kGxOutOfMemory);
  EXPECT_EQ(none.EvaluatePoint(0.5, p), kGxOutOfMemory);
  // At the end of the interval the base is asked from below.
  auto* base = static_cast<Base*>(line.curve);
  ASSERT_EQ(right.EvaluatePoint(2.0, p), kGxSuccess);
  EXPECT_EQ(base->lastSide, 0);
  ASSERT_EQ(right.Evaluate(2.0, 1, true, p), kGxSuccess);
  EXPECT_EQ(base->lastSide, 0);
  ASSERT_EQ(right.EvaluatePoint(1.0, p), kGxSuccess);
  EXPECT_EQ(base->lastSide, 1);
}

TEST(GxOffsetCurve, DerivativesAgreeWithDifferencesOfTheLowerOnes) {
  GxQmContext context;
  Held cubic(new (&context) Cubic());
  const GxVector3d directions[] = {{0, 0, 1}, {0.3, -0.2, 1}, {1, 1, 0}};
  const double h = 1e-5;
  for (const GxVector3d& direction : directions) {
    GxOffsetCurve offset(3, cubic.curve, {-1, 1}, direction, 0.7);
    for (double t : {-0.6, 0.1, 0.45}) {
      GxVector3d at[3], below[3], above[3];
      ASSERT_EQ(offset.Evaluate(t, 2, true, at), kGxSuccess);
      ASSERT_EQ(offset.Evaluate(t - h, 1, true, below), kGxSuccess);
      ASSERT_EQ(offset.Evaluate(t + h, 1, true, above), kGxSuccess);
      for (uint32_t k = 0; k < 2; ++k) ExpectNear(at[k + 1], (1.0 / (2 * h)) * (above[k] - below[k]), 1e-6);
      // The point lies at the distance from the base, across its tangent
      // and the direction.
      GxVector3d c[2];
      ASSERT_EQ(cubic.curve->Evaluate(t, 1, true, c), kGxSuccess);
      EXPECT_NEAR((at[0] - c[0]).Length(), 0.7, 1e-14);
      EXPECT_NEAR(Dot(at[0] - c[0], c[1]), 0.0, 1e-14);
      EXPECT_NEAR(Dot(at[0] - c[0], direction), 0.0, 1e-14);
    }
  }
}

TEST(GxOffsetCurve, OffsetsOfOffsetsFoldWhenTheirDirectionsAgree) {
  GxQmContext context;
  Held circle(new (&context) Base(1.0));
  Held inner(new (&context) GxOffsetCurve(3, circle.curve, {0, 2 * kPi}, {0, 0, 1}, 3.0));
  struct Case {
    GxVector3d direction;
    bool folds;
  };
  // A direction of another length is another direction here: the
  // comparison is made before it is made unit.
  const Case cases[] = {{{0, 0, 1}, true}, {{0, 0, 1 + 1e-13}, true}, {{0, 0, 2}, false}, {{0, 1, 0}, false}};
  for (const Case& c : cases) {
    GxOffsetCurve outer(3, inner.curve, {0, 2 * kPi}, c.direction, 2.0);
    EXPECT_EQ(outer.GetBaseCurve(), c.folds ? circle.curve : inner.curve);
    EXPECT_EQ(outer.GetDistance(), c.folds ? 5.0 : 2.0);
    EXPECT_NEAR(outer.GetDirection().Length(), 1.0, 1e-12);
  }
  // Folded or nested, the same direction gives the same points.
  GxOffsetCurve folded(3, inner.curve, {0, 2 * kPi}, {0, 0, 1}, 2.0);
  GxOffsetCurve nested(3, inner.curve, {0, 2 * kPi}, {0, 0, 2}, 2.0);
  GxVector3d a, b;
  ASSERT_EQ(folded.EvaluatePoint(1.0, &a), kGxSuccess);
  ASSERT_EQ(nested.EvaluatePoint(1.0, &b), kGxSuccess);
  ExpectNear(a, {6 * std::cos(1.0), 6 * std::sin(1.0), 0}, 1e-14);
  ExpectNear(b, a, 1e-14);
  // Copies share the base curve.
  const uint32_t count = circle.curve->GetReferenceCount();
  GxCurve* copy = nullptr;
  ASSERT_EQ(folded.Copy(&context, &copy), kGxSuccess);
  EXPECT_EQ(circle.curve->GetReferenceCount(), count + 1);
  delete copy;
  EXPECT_EQ(circle.curve->GetReferenceCount(), count);
}

TEST(GxOffsetCurve, BeyondTheEndsClosedCurvesWrapAndOpenOnesRunOnTheirTangents) {
  GxQmContext context;
  Held circle(new (&context) Base(1.0));
  Held line(new (&context) Base(0.0, true));
  GxOffsetCurve ring(3, circle.curve, {0, 2 * kPi}, {0, 0, 1}, 0.5);
  GxVector3d out[3], expected;
  ASSERT_EQ(ring.EvaluateExtended(1.25 * 2 * kPi, 0, true, 1e-9, true, out, false), kGxSuccess);
  ASSERT_EQ(ring.EvaluatePoint(0.25 * 2 * kPi, &expected), kGxSuccess);
  ExpectNear(out[0], expected, 1e-12);
  ASSERT_EQ(ring.EvaluatePointExtended(-0.25 * 2 * kPi, 1e-9, true, out, false), kGxSuccess);
  ExpectNear(out[0], {0, -1.5, 0}, 1e-12);

  GxOffsetCurve strip(3, line.curve, {0, 2}, {0, 0, 1}, 1.0);
  ASSERT_EQ(strip.EvaluateExtended(3.0, 1, true, 1e-9, true, out, false), kGxSuccess);
  ExpectNear(out[0], {3, -1, 0}, 1e-15);
  ExpectNear(out[1], {1, 0, 0}, 1e-15);
  ASSERT_EQ(strip.EvaluateExtended(-0.5, 0, true, 1e-9, true, out, false), kGxSuccess);
  ExpectNear(out[0], {-0.5, -1, 0}, 1e-15);
  // Not allowed outside: the evaluation as it is.
  ASSERT_EQ(strip.EvaluateExtended(3.0, 0, true, 1e-9, false, out, false), kGxSuccess);
  ExpectNear(out[0], {3, -1, 0}, 1e-15);
  // The offset's evaluation stops at the second derivative, which the
  // cubic continuation and the line's second derivative both need beyond.
  EXPECT_EQ(strip.EvaluateExtended(3.0, 2, true, 1e-9, true, out, false), kGxDegenerate);
  EXPECT_EQ(strip.EvaluateExtended(3.0, 0, true, 1e-9, true, out, true), kGxDegenerate);
  GxOffsetCurve same(3, line.curve, {0, 2}, {0, 0, 1}, 0.0);
  ASSERT_EQ(same.EvaluateExtended(3.0, 2, true, 1e-9, true, out, true), kGxSuccess);
  ExpectNear(out[0], {3, 0, 0}, 1e-15);
}

TEST(GxOffsetCurve, PointsProjectOntoTheExtensionsBeyondTheEnds) {
  GxQmContext context;
  Held line(new (&context) Base(0.0, true));
  GxOffsetCurve strip(3, line.curve, {0, 2}, {0, 0, 1}, 1.0);
  struct Case {
    GxVector3d point;
    uint32_t type;
    bool extend;
    double t;
    double distance;
  };
  const Case cases[] = {
      {{3.5, 0, 0}, kGxProblemNearest, true, 3.5, 1.0},       // beyond the end
      {{-1.0, -1, 2}, kGxProblemNearest, true, -1.0, 2.0},    // before the start
      {{3.5, 0, 0}, kGxProblemNearest, false, 2.0, std::sqrt(3.25)},  // the end itself
      {{1.0, -1, 0}, kGxProblemNearest, true, 1.0, 0.0},      // on the curve
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.point.x);
    GxSolutionArray solutions;
    ASSERT_EQ(strip.SolvePointDistanceExtended({0, 2}, c.type, c.point, 1e-9, nullptr, nullptr, 0, solutions, c.extend),
              kGxSuccess);
    ASSERT_EQ(solutions.GetCount(), 1u);
    EXPECT_NEAR(solutions[0].a.t1, c.t, 1e-9);
    EXPECT_NEAR(solutions[0].a.value, c.distance, 1e-9);
  }
  // As the problem of points on the curve, a foot beyond an end is kept
  // only when it lies on the extension.
  for (const GxVector3d& point : {GxVector3d{3.5, -1, 0}, GxVector3d{3.5, 0, 0}}) {
    GxSolutionArray solutions;
    ASSERT_EQ(strip.SolvePointDistanceExtended({0, 2}, kGxProblemNearest0, point, 1e-9, nullptr, nullptr, 1, solutions,
                                               true),
              kGxSuccess);
    uint32_t beyond = 0;
    for (uint32_t i = 0; i < solutions.GetCount(); ++i) {
      if (solutions[i].a.t1 > 2.0) {
        ++beyond;
        EXPECT_NEAR(solutions[i].a.t1, 3.5, 1e-12);
        EXPECT_NEAR(solutions[i].a.value, 0.0, 1e-12);
      }
    }
    EXPECT_EQ(beyond, point.y == -1 ? 1u : 0u);
  }
}

TEST(GxOffsetCurve, ApproximationsFollowTheOffsetWithinTheTolerance) {
  GxQmContext context;
  Held circle(new (&context) Base(1.0));
  GxOffsetCurve ring(3, circle.curve, {0, 2 * kPi}, {0, 0, 1}, 0.5);
  GxCurve* made = nullptr;
  double deviation = -1;
  EXPECT_EQ(ring.CreateSubCurve(&context, nullptr, false, 1e-6, &deviation, &made), kGxBadArgument);
  EXPECT_EQ(made, nullptr);
  const GxExtent1d quarter{0.0, kPi / 2};
  for (const GxExtent1d* interval : {static_cast<const GxExtent1d*>(nullptr), &quarter}) {
    ASSERT_EQ(ring.CreateSubCurve(&context, interval, true, 1e-6, &deviation, &made), kGxSuccess);
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->IsKindOf(kGxClassBSplineCurve));
    EXPECT_LE(deviation, 1e-6);
    GxExtent1d range;
    made->GetNaturalInterval(&range);
    const GxExtent1d& expected = interval != nullptr ? *interval : GxExtent1d{0.0, 2 * kPi};
    EXPECT_NEAR(range.m_dMin, expected.m_dMin, 1e-12);
    EXPECT_NEAR(range.m_dMax, expected.m_dMax, 1e-12);
    for (int i = 0; i <= 20; ++i) {
      const double t = range.m_dMin + (range.m_dMax - range.m_dMin) * i / 20;
      GxVector3d p;
      ASSERT_EQ(made->EvaluatePoint(t, &p), kGxSuccess);
      EXPECT_NEAR(p.Length(), 1.5, 2e-6);
    }
    delete made;
    made = nullptr;
  }
}
