// Projected curves evaluate the borrowed curve and project the point about
// the plane point and the derivatives as vectors, over the borrowed
// curve's interval; failures of the borrowed curve come back unchanged.
#include "geomlib/curves/GxProjectedCurve.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The helix (cos t, sin t, t) over [0, 4π], failing when asked to.
struct Helix : GxCurve {
  bool fail = false;
  Helix() : GxCurve(3) {}
  GxStatus Evaluate(double t, uint32_t n, bool, GxVector3d* out) const override {
    for (uint32_t k = 0; k <= n; ++k) {
      const double a = t + k * 1.5707963267948966;
      out[k] = {std::cos(a), std::sin(a), k == 0 ? t : (k == 1 ? 1.0 : 0.0)};
    }
    return fail ? kGxDegenerate : kGxSuccess;
  }
  GxStatus EvaluatePoint(double t, GxVector3d* point) const override {
    *point = {std::cos(t), std::sin(t), t};
    return fail ? kGxDegenerate : kGxSuccess;
  }
  GxExtent1d* GetNaturalInterval(GxExtent1d* interval) const override {
    *interval = {0.0, 4.0 * 3.141592653589793};
    return interval;
  }
};

void ExpectNear(const GxVector3d& a, const GxVector3d& b) {
  EXPECT_NEAR(a.x, b.x, 1e-14);
  EXPECT_NEAR(a.y, b.y, 1e-14);
  EXPECT_NEAR(a.z, b.z, 1e-14);
}

}  // namespace

TEST(GxProjectedCurve, PointsAndDerivativesLieInThePlane) {
  Helix helix;
  // A plane z = 2 away from the origin and a normal of length 3: the
  // derivatives keep their in-plane parts and are not moved to the plane.
  GxProjectedCurve projected;
  projected.Initialize(&helix, {5, -1, 2}, {0, 0, 3}, 0);
  EXPECT_EQ(projected.GetTypeId(), kGxClassProjectedCurve);
  EXPECT_TRUE(projected.IsKindOf(kGxClassCurve));
  for (double t : {0.0, 0.7, 2.5, 9.0}) {
    GxVector3d d[3];
    ASSERT_EQ(projected.Evaluate(t, 2, true, d), kGxSuccess);
    ExpectNear(d[0], {std::cos(t), std::sin(t), 2});
    ExpectNear(d[1], {-std::sin(t), std::cos(t), 0});
    ExpectNear(d[2], {-std::cos(t), -std::sin(t), 0});
    GxVector3d p;
    ASSERT_EQ(projected.EvaluatePoint(t, &p), kGxSuccess);
    ExpectNear(p, d[0]);
  }
  GxExtent1d own{}, underlying{};
  projected.GetNaturalInterval(&own);
  helix.GetNaturalInterval(&underlying);
  EXPECT_EQ(own.m_dMin, underlying.m_dMin);
  EXPECT_EQ(own.m_dMax, underlying.m_dMax);
}

TEST(GxProjectedCurve, PointsOnTheNormalLineOrAZeroNormalGiveThePlanePoint) {
  Helix helix;
  GxProjectedCurve projected;
  // The helix passes (1, 0, 0) at t = 0, on the normal line through
  // (1, 0, -4) along z.
  projected.Initialize(&helix, {1, 0, -4}, {0, 0, 1}, 0);
  GxVector3d p;
  ASSERT_EQ(projected.EvaluatePoint(0.0, &p), kGxSuccess);
  ExpectNear(p, {1, 0, -4});
  projected.Initialize(&helix, {3, 2, 1}, {0, 0, 0}, 0);
  GxVector3d d[2];
  ASSERT_EQ(projected.Evaluate(1.3, 1, true, d), kGxSuccess);
  ExpectNear(d[0], {3, 2, 1});
  ExpectNear(d[1], {0, 0, 0});
}

TEST(GxProjectedCurve, FailuresOfTheCurveComeBackUnchanged) {
  Helix helix;
  helix.fail = true;
  GxProjectedCurve projected;
  GxVector3d d[2]{};
  EXPECT_EQ(projected.Evaluate(0.5, 1, true, d), kGxBadArgument);
  projected.Initialize(&helix, {0, 0, 0}, {0, 0, 1}, 0);
  EXPECT_EQ(projected.Evaluate(0.5, 1, true, d), kGxDegenerate);
  // As the curve wrote it, not projected.
  EXPECT_EQ(d[0].z, 0.5);
  GxVector3d p{7, 7, 7};
  EXPECT_EQ(projected.EvaluatePoint(0.5, &p), kGxDegenerate);
  EXPECT_EQ(p.x, 7.0);
}
