// Surface areas against closed forms and an independent quadrature.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "geomlib/base/GxContext.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/surfaces/GxAreaIFEO.h"
#include "geomlib/solvers/GxIntegrationBudget.h"
#include "geomlib/surfaces/GxOffsetSurface.h"
#include "GxTestSurfaceShapes.h"
#include "../solvers/GxTestTracerShapes.h"

using namespace gxsurf;

namespace {

// The area of z = xy over the unit square, sqrt(1 + x^2 + y^2)
// integrated by the midpoint rule at two steps and extrapolated.
double SaddleArea() {
  auto midpoint = [](int n) {
    long double sum = 0;
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        const long double x = (i + 0.5L) / n, y = (j + 0.5L) / n;
        sum += std::sqrt(1.0L + x * x + y * y);
      }
    return sum / (static_cast<long double>(n) * n);
  };
  return static_cast<double>((4 * midpoint(800) - midpoint(400)) / 3);
}

// An area request and its expected answer.
struct AreaCase {
  std::string what;
  const GxSurface* surface;
  GxExtent2d extent;
  double expected;
};

// z = k |u - c| over the unit square, folded along u = c, or not a number
// beyond u = nanFrom.
class Fold : public GxSurface {
 public:
  Fold(double k, double c, double nanFrom = 2.0) : m_dK(k), m_dC(c), m_dNanFrom(nanFrom) {}
  GxExtent2d GetNaturalUVDomain() const override { return GxExtent2d(0, 0, 1, 1); }
  GxExtent2d GetUVDomain() const override { return GxExtent2d(0, 0, 1, 1); }
  GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t, uint16_t,
                    GxVector3d* out) const override {
    const double broken = u >= m_dNanFrom ? std::nan("") : 0.0;
    const double slope = ((u > m_dC || (u == m_dC && sideU != 0)) ? m_dK : -m_dK) + broken;
    const double z = m_dK * std::fabs(u - m_dC) + broken;
    for (uint32_t i = 0; i <= ou; ++i)
      for (uint32_t j = 0; j <= ov; ++j) {
        GxVector3d d{};
        if (i == 0 && j == 0) d = {u, v, z};
        if (i == 1 && j == 0) d = {1, 0, slope};
        if (i == 0 && j == 1) d = {0, 1, 0};
        out[(ov + 1) * i + j] = d;
      }
    return kGxSuccess;
  }
  GxStatus EvaluatePoint(double u, double v, GxVector3d* point) const override {
    return Evaluate(u, v, 0, 0, 1, 1, 0, point);
  }

 private:
  double m_dK, m_dC, m_dNanFrom;
};

// z = sin(w u) sin(w v) / w over the unit square: every iso-line integral
// converges, but the area needs more evaluations than an integration may
// spend. Counts its evaluations.
class Ripple : public GxSurface {
 public:
  explicit Ripple(double w) : m_dW(w) {}
  GxExtent2d GetNaturalUVDomain() const override { return GxExtent2d(0, 0, 1, 1); }
  GxExtent2d GetUVDomain() const override { return GxExtent2d(0, 0, 1, 1); }
  GxStatus Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t, uint32_t, uint16_t,
                    GxVector3d* out) const override {
    ++m_uiCalls;
    const double su = std::sin(m_dW * u), cu = std::cos(m_dW * u), sv = std::sin(m_dW * v), cv = std::cos(m_dW * v);
    for (uint32_t i = 0; i <= ou; ++i)
      for (uint32_t j = 0; j <= ov; ++j) {
        GxVector3d d{};
        if (i == 0 && j == 0) d = {u, v, su * sv / m_dW};
        if (i == 1 && j == 0) d = {1, 0, cu * sv};
        if (i == 0 && j == 1) d = {0, 1, su * cv};
        out[(ov + 1) * i + j] = d;
      }
    return kGxSuccess;
  }
  uint64_t Calls() const { return m_uiCalls; }

 private:
  double m_dW;
  mutable uint64_t m_uiCalls = 0;
};

}  // namespace

TEST(GxSurfaceArea, AreasAgreeWithClosedFormsOverWholeAndPartDomains) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  GxBSplineSurface* cone = MakeCone(&context, 1.0, 2.0);
  GxPlane* plane = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(-5, -5, 5, 5));
  ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
  GxBSplineSurface* saddle = nullptr;
  ASSERT_EQ(GxBSplineSurface::CreateWithMultiplicities(&context, 1, 1, Points({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}}),
                                                       Array<unsigned long>({2, 2}), Array<unsigned long>({2, 2}),
                                                       Array<double>({0, 1}), Array<double>({0, 1}), nullptr, saddle),
            kGxSuccess);
  const double pi = std::numbers::pi;
  const std::vector<AreaCase> cases = {
      {"cylinder", cylinder, cylinder->GetUVDomain(), 2 * pi * 2 * 3},
      // A quarter of the turn is one knot span of the circle.
      {"cylinder, quarter turn, lower half", cylinder, GxExtent2d(0, 0, 0.25, 0.5), 0.5 * pi * 2 * 1.5},
      {"cone", cone, cone->GetUVDomain(), pi * 1 * std::sqrt(5.0)},
      {"plane", plane, plane->GetUVDomain(), 100.0},
      {"plane, part", plane, GxExtent2d(0.5, -1, 1.5, 2), 3.0},
      {"saddle", saddle, saddle->GetUVDomain(), SaddleArea()},
      {"empty strip", saddle, GxExtent2d(0.3, 0, 0.3, 1), 0.0},
  };
  for (const AreaCase& c : cases) {
    double area = -1.0;
    ASSERT_EQ(c.surface->ComputeArea(c.extent, 1e-9, &area), kGxSuccess) << c.what;
    EXPECT_NEAR(area, c.expected, 1e-9) << c.what;
  }
  delete saddle;
  delete plane;
  delete cone;
  delete cylinder;
}

TEST(GxSurfaceArea, BadRequestsAnswerAStatus) {
  GxContext context(0, 0, 0, 0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  double area = -1.0;
  EXPECT_EQ(cylinder->ComputeArea(GxExtent2d(), 1e-9, &area), kGxBadArgument);
  EXPECT_EQ(cylinder->ComputeArea(GxExtent2d(0, 0, 1e30, 1), 1e-9, &area), kGxBadArgument);
  EXPECT_EQ(cylinder->ComputeArea(GxExtent2d(0, 0, 1, NAN), 1e-9, &area), kGxBadArgument);
  for (double tolerance : {0.0, -1.0, std::nan("")})
    EXPECT_EQ(cylinder->ComputeArea(cylinder->GetUVDomain(), tolerance, &area), kGxBadArgument);
  EXPECT_EQ(cylinder->ComputeArea(cylinder->GetUVDomain(), 1e-9, nullptr), kGxBadArgument);
  // A tolerance far below what doubles can resolve ends within the bounded
  // refinement with a status instead of looping.
  EXPECT_EQ(cylinder->ComputeArea(cylinder->GetUVDomain(), 1e-300, &area), kGxNotAvailable);
  EXPECT_EQ(area, -1.0);
  delete cylinder;
}

// Over the surface kinds with closed forms, the area within a tight
// tolerance agrees with the closed form to 1e-12 relative; each inner
// integral is the length integrand summed along one iso-line.
TEST(GxSurfaceArea, AreasOfTheSurfaceKindsAreExactToTheTolerance) {
  GxContext context(0, 0, 0, 0);
  const double pi = std::numbers::pi;
  GxPlane* plane = new (&context) GxPlane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 1.0, 1.0, GxExtent2d(-5, -5, 5, 5));
  ASSERT_EQ(plane->BuildBSplineData(), kGxSuccess);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  GxBSplineSurface* sphere = gxtrace::MakeSphere(&context, {1, 2, 3}, 1.5);
  GxSurfOfRevolution* torus = gxtrace::MakeTorus(&context, 3.0, 1.0);
  ASSERT_NE(sphere, nullptr);
  ASSERT_NE(torus, nullptr);
  const std::vector<AreaCase> cases = {
      {"plane", plane, GxExtent2d(-2, -1, 3, 4), 25.0},
      {"cylinder", cylinder, cylinder->GetUVDomain(), 2 * pi * 2 * 3},
      {"cylinder, half turn, off the v ends", cylinder, GxExtent2d(0.25, 0.2, 0.75, 0.7), 0.5 * 2 * pi * 2 * 0.5 * 3},
      {"sphere", sphere, sphere->GetUVDomain(), 4 * pi * 1.5 * 1.5},
      // A quarter turn of the northern half.
      {"sphere patch", sphere, GxExtent2d(0, 0.5, 0.25, 1), 0.5 * pi * 1.5 * 1.5},
      {"torus", torus, torus->GetUVDomain(), 4 * pi * pi * 3.0 * 1.0},
  };
  for (const AreaCase& c : cases) {
    double area = -1.0;
    ASSERT_EQ(c.surface->ComputeArea(c.extent, 1e-11, &area), kGxSuccess) << c.what;
    EXPECT_NEAR(area, c.expected, 1e-12 * c.expected) << c.what;
  }
  // On the plane the area element is 1 and the inner integrand at any u
  // is the length of the v range.
  const GxExtent2d part(-2, -1, 3, 4);
  GxAreaIFEO inner(plane, &part, 1e-12);
  double value = 0.0;
  ASSERT_EQ(inner.Evaluate(0.3, &value), kGxSuccess);
  EXPECT_NEAR(value, 5.0, 1e-12);
  GxIsoCurveLengthIFEO element(plane, 0.3);
  ASSERT_EQ(element.Evaluate(0.4, &value), kGxSuccess);
  EXPECT_NEAR(value, 1.0, 1e-12);
  const GxExtent2d domain = cylinder->GetUVDomain();
  GxAreaIFEO empty(nullptr, &domain, 1e-9);
  EXPECT_EQ(empty.Evaluate(0.3, &value), kGxBadArgument);
  delete torus;
  delete sphere;
  delete cylinder;
  delete plane;
}

// Surfaces the area element of which has a kink or a region that is not a
// number, and an offset surface, on a context and without one.
TEST(GxSurfaceArea, FoldsOffsetsAndBrokenSurfaces) {
  GxContext context(0, 0, 0, 0);
  const double pi = std::numbers::pi;
  Fold fold(0.75, 1.0 / 3.0);
  Fold* onContext = new (&context) Fold(0.75, 1.0 / 3.0);
  GxBSplineSurface* cylinder = MakeCylinder(&context, 2.0, 3.0);
  auto* offset = new (&context) GxOffsetSurface(cylinder, 1.0, false);
  GxOffsetSurface alone(cylinder, 1.0, false);
  const std::vector<AreaCase> cases = {
      {"fold", &fold, fold.GetUVDomain(), 1.25},
      {"fold on a context", onContext, onContext->GetUVDomain(), 1.25},
      {"fold, part", &fold, GxExtent2d(0.2, 0.1, 0.5, 0.6), 0.3 * 0.5 * 1.25},
      {"offset cylinder", offset, offset->GetUVDomain(), 2 * pi * 3 * 3},
      {"offset cylinder without a context", &alone, alone.GetUVDomain(), 2 * pi * 3 * 3},
  };
  for (const AreaCase& c : cases) {
    double area = -1.0;
    ASSERT_EQ(c.surface->ComputeArea(c.extent, 1e-9, &area), kGxSuccess) << c.what;
    EXPECT_NEAR(area, c.expected, 1e-9) << c.what;
  }
  // An area that would cost every inner integral at every outer point of
  // a long outer integral stops within the evaluation budget.
  Ripple ripple(1000.0);
  double rippleArea = -1.0;
  EXPECT_EQ(ripple.ComputeArea(ripple.GetUVDomain(), 1e-7, &rippleArea), kGxNotAvailable);
  EXPECT_EQ(rippleArea, -1.0);
  EXPECT_LE(ripple.Calls(), GxIntegrationBudget::kEvaluations);
  EXPECT_GT(ripple.Calls(), GxIntegrationBudget::kEvaluations / 2);
  // A region that is not a number answers a status at once.
  Fold broken(0.75, 1.0 / 3.0, 0.6);
  double area = -1.0;
  EXPECT_EQ(broken.ComputeArea(broken.GetUVDomain(), 1e-9, &area), kGxBadArgument);
  EXPECT_EQ(area, -1.0);
  delete offset;
  delete cylinder;
  delete onContext;
}
