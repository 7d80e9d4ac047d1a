// The STEP view of a surface: it evaluates, bounds and projects in the
// parameters the surface was defined in, and describes itself as one span.
#include <gtest/gtest.h>

#include <cmath>
#include <array>
#include <numbers>

#include "geomlib/base/GxContext.h"
#include "geomlib/surfaces/GxSTEPSurface.h"

namespace {

// An annulus of radii 2 to 5 in the plane z = 0, defined by its angle in
// degrees and its radius (over [0, 360] x [2, 5]), whose own parameters
// are those scaled to the unit square. The defined parametrisation refuses
// radii outside [2, 5].
class Annulus : public GxSurface {
 public:
  static constexpr double kDegree = std::numbers::pi / 180.0;
  GxExtent2d GetNaturalUVDomain() const override { return GxExtent2d(0, 0, 1, 1); }
  GxExtent2d GetUVDomain() const override { return GxExtent2d(0, 2, 360, 5); }
  int32_t GetDegree(uint32_t direction) const override { return direction == 0 ? 2 : 3; }
  GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV, uint16_t totalOrder,
                    GxVector3d* out) const override {
    GxStatus status = EvaluateDerivativesInSTEPParameters(360 * u, 2 + 3 * v, ou, ov, sideU, sideV, totalOrder, out);
    for (uint32_t i = 0; i <= ou && status == kGxSuccess; ++i)
      for (uint32_t j = 0; j <= ov; ++j) out[(ov + 1) * i + j] = (std::pow(360.0, i) * std::pow(3.0, j)) * out[(ov + 1) * i + j];
    return status;
  }
  GxStatus EvaluatePoint(double u, double v, GxVector3d* point) const override {
    return EvaluatePointInSTEPParameters(360 * u, 2 + 3 * v, point);
  }
  GxStatus EvaluateDerivativesInSTEPParameters(double u, double v, uint32_t ou, uint32_t ov, uint32_t, uint32_t,
                                               uint16_t, GxVector3d* out) const override {
    if (!(v >= 2 && v <= 5)) return kGxBadArgument;
    for (uint32_t i = 0; i <= ou; ++i)
      for (uint32_t j = 0; j <= ov; ++j) {
        const double a = u * kDegree + i * std::numbers::pi / 2, scale = std::pow(kDegree, i) * (j == 0 ? v : 1.0);
        out[(ov + 1) * i + j] = j > 1 ? GxVector3d{} : GxVector3d{scale * std::cos(a), scale * std::sin(a), 0.0};
      }
    return kGxSuccess;
  }
  GxStatus EvaluatePointInSTEPParameters(double u, double v, GxVector3d* point) const override {
    GxVector3d d[1];
    const GxStatus status = EvaluateDerivativesInSTEPParameters(u, v, 0, 0, 1, 1, 0, d);
    if (status == kGxSuccess) *point = d[0];
    return status;
  }
};

}  // namespace

TEST(GxSTEPSurface, EvaluatesAndProjectsInTheDefiningParameters) {
  Annulus annulus;
  GxSTEPSurface view(&annulus, false);
  EXPECT_EQ(view.GetTypeId(), kGxClassSTEPSurface);
  EXPECT_TRUE(view.IsKindOf(kGxClassSurface));
  const GxExtent2d d = view.GetNaturalUVDomain();
  EXPECT_EQ(d.UMin(), 0.0);
  EXPECT_EQ(d.VMin(), 2.0);
  EXPECT_EQ(d.UMax(), 360.0);
  EXPECT_EQ(d.VMax(), 5.0);
  EXPECT_EQ(view.GetUVDomain().UMax(), 360.0);
  const GxExtent2d smooth = view.GetSmoothSubdomainAt(0, 100, 3, 1, 0);
  EXPECT_EQ(smooth.UMin(), 0.0);
  EXPECT_EQ(smooth.VMax(), 5.0);
  // Points and statuses are the defining ones, also where they refuse.
  GxVector3d p, q;
  for (const std::array<double, 2>& uv : {std::array{90.0, 3.0}, std::array{200.0, 5.0}, std::array{10.0, 6.0}}) {
    SCOPED_TRACE(uv[1]);
    const GxStatus expected = annulus.EvaluatePointInSTEPParameters(uv[0], uv[1], &q);
    EXPECT_EQ(view.EvaluatePoint(uv[0], uv[1], &p), expected);
    if (expected == kGxSuccess) {
      EXPECT_EQ((p - q).Length(), 0.0);
    }
  }
  // The local projection of the surface runs in degrees and radius.
  const GxVector3d target{3.5 * std::cos(40 * Annulus::kDegree), 3.5 * std::sin(40 * Annulus::kDegree), 0.25};
  bool found = false;
  GxPointSolveResult result;
  ASSERT_EQ(view.ProjectPointLocally(d, target, 30, 2.5, &found, &result), kGxSuccess);
  ASSERT_TRUE(found);
  EXPECT_NEAR(result.u, 40.0, 1e-7);
  EXPECT_NEAR(result.v, 3.5, 1e-9);
  EXPECT_NEAR(result.distance, 0.25, 1e-9);
}

TEST(GxSTEPSurface, IsOneSpanOverTheBaseDomain) {
  Annulus annulus;
  GxSTEPSurface view(&annulus, false);
  GxTA<double> knots;
  GxTA<unsigned long> multiplicities;
  knots.Add(7.0);
  multiplicities.Add(9);
  ASSERT_EQ(view.GetKnots(1, knots, &multiplicities), kGxSuccess);
  ASSERT_EQ(knots.GetCount(), 2u);
  EXPECT_EQ(knots[0], 2.0);
  EXPECT_EQ(knots[1], 5.0);
  ASSERT_EQ(multiplicities.GetCount(), 2u);
  EXPECT_EQ(multiplicities[0], 4u);
  EXPECT_EQ(multiplicities[1], 4u);
  ASSERT_EQ(view.GetKnots(0, knots, nullptr), kGxSuccess);
  ASSERT_EQ(knots.GetCount(), 2u);
  EXPECT_EQ(knots[1], 360.0);
}

TEST(GxSTEPSurface, DeletesOnlyAnOwnedBase) {
  GxContext context(0, 0, 0, 0);
  Annulus borrowed;
  delete new (&context) GxSTEPSurface(&borrowed, false);
  GxVector3d p;
  EXPECT_EQ(borrowed.EvaluatePoint(0.5, 0.5, &p), kGxSuccess);
  // The owned base goes with its view (the leak check sees it otherwise).
  GxSTEPSurface* owner = new (&context) GxSTEPSurface(new (&context) Annulus(), true);
  ASSERT_NE(owner, nullptr);
  EXPECT_TRUE(owner->OwnsBase());
  delete owner;
}
