// Iso-parametric curves forward to their surface: the fixed value clamped
// into its range, the curve's side only in its running direction, and the
// generic curve algorithms working on them.
#include "geomlib/curves/GxIsoCurve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "geomlib/surfaces/GxSurface.h"

namespace {

// A cylinder of radius 2 over u in [0, 2π], v in [-1, 3], recording the
// sides it was asked for.
struct Cylinder : GxSurface {
  mutable uint32_t lastSideU = 9, lastSideV = 9;
  GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t su, uint32_t sv, uint16_t,
                    GxVector3d* out) const override {
    lastSideU = su;
    lastSideV = sv;
    for (uint32_t i = 0; i <= ou; ++i) {
      for (uint32_t j = 0; j <= ov; ++j) {
        GxVector3d& d = out[(ov + 1) * i + j];
        if (j > 0) {
          d = {0, 0, i == 0 && j == 1 ? 1.0 : 0.0};
          continue;
        }
        // The k-th u derivative of (2 cos u, 2 sin u) turns it by k quarter turns.
        const double a = u + i * 1.5707963267948966;
        d = {2 * std::cos(a), 2 * std::sin(a), i == 0 ? v : 0.0};
      }
    }
    return kGxSuccess;
  }
  GxStatus EvaluatePoint(double u, double v, GxVector3d* p) const override {
    *p = {2 * std::cos(u), 2 * std::sin(u), v};
    return kGxSuccess;
  }
  GxExtent2d GetNaturalUVDomain() const override { return GxExtent2d(0.0, -1.0, 6.283185307179586, 3.0); }
};

}  // namespace

TEST(GxIsoCurve, ForwardsToItsSurface) {
  Cylinder cylinder;
  GxIsoCurve below(&cylinder, 1, -5.0, 1);
  EXPECT_EQ(below.GetFixedValue(), -1.0);
  GxIsoCurve above(&cylinder, 0, 9.0, 1);
  EXPECT_EQ(above.GetFixedValue(), 6.283185307179586);
  GxIsoCurve exact(&cylinder, 1, 3.0, 1);
  EXPECT_EQ(exact.GetFixedValue(), 3.0);

  // Along u at v = 0.5: a circle of radius 2.
  GxIsoCurve ring(&cylinder, 1, 0.5, 0);
  GxExtent1d range;
  ring.GetNaturalInterval(&range);
  EXPECT_EQ(range.m_dMax, 6.283185307179586);
  GxVector3d d[2], p;
  ASSERT_EQ(ring.Evaluate(1.0, 1, true, d), kGxSuccess);
  EXPECT_EQ(cylinder.lastSideU, 1u);
  EXPECT_EQ(cylinder.lastSideV, 0u);
  ring.EvaluatePoint(1.0, &p);
  EXPECT_NEAR((p - d[0]).Length(), 0.0, 1e-15);
  EXPECT_NEAR(d[1].x, -2 * std::sin(1.0), 1e-15);
  double length = 0.0;
  ASSERT_EQ(ring.ComputeLength({}, 1e-10, &length), kGxSuccess);
  EXPECT_NEAR(length, 4 * 3.14159265358979323846, 1e-9);
  GxSolutionArray s;
  ASSERT_EQ(ring.SolvePointDistance({}, kGxProblemNearest, {0, 5, 0.5}, 1e-10, nullptr, nullptr, 0, s), kGxSuccess);
  ASSERT_EQ(s.GetCount(), 1u);
  EXPECT_NEAR(s[0].a.t1, 3.14159265358979323846 / 2, 1e-9);
  EXPECT_NEAR(s[0].a.value, 3.0, 1e-12);
  // Along v at u = 0: the surface's v derivative.
  GxIsoCurve line(&cylinder, 0, 0.0, 1);
  ASSERT_EQ(line.Evaluate(2.0, 1, false, d), kGxSuccess);
  EXPECT_EQ(cylinder.lastSideU, 1u);
  EXPECT_EQ(cylinder.lastSideV, 0u);
  EXPECT_EQ(d[1].z, 1.0);
  // A surface kind without evaluation answers its status.
  struct Nothing : GxSurface {} nothing;
  GxIsoCurve none(&nothing, 0, 0.0, 1);
  EXPECT_EQ(none.Evaluate(0.0, 1, true, d), kGxNotAvailable);
  EXPECT_EQ(none.EvaluatePoint(0.0, &p), kGxNotAvailable);
}
