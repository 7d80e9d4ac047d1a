// B-spline surfaces continued past their knots: the end spans run on as
// their polynomials (a polynomial patch made over the wider box is the
// reference; a rational quarter cylinder stays on its cylinder), the
// surface over its former range is kept, the parameter maps and the u/v
// exchange are followed, and what cannot be continued is refused.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

#include "QmgPolynomialPatch.h"
#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmgBSplineSurface.h"

using qmgpatchtest::PatchPoint;
using qmgpatchtest::PolynomialPatch;
using qmgsurftest::Arr;

namespace {

// The quarter of the unit cylinder between z = 0 and z = 1: a rational
// quadratic arc in u (0 to 1 from (1, 0) to (0, 1)), a line in v.
QmgCountedPtr<QmgBSplineSurface> QuarterCylinder(double farWeight) {
  const std::vector<QmgVector3d> points = {{1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}, {0, 1, 0}, {0, 1, 1}};
  const double w = std::sqrt(0.5);
  QmgArray<double> weights = Arr<double>({1, 1, w, w, farWeight, farWeight});
  QmgCountedPtr<QmgBSplineSurface> s;
  EXPECT_EQ(QmgBSplineSurface::Create(Arr(points), &weights, Arr<double>({0, 1}), Arr<double>({0, 1}),
                                      Arr<uint32_t>({3, 3}), Arr<uint32_t>({2, 2}), 2, 1, 0, 0, &s),
            0u);
  return s;
}

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

}  // namespace

TEST(QmgBSplineSurfaceExtension, EndSpansRunOnAsTheirPolynomialsAndTheSurfaceIsKept) {
  const QmgDomain box(0.0, 0.0, 10.0, 10.0);
  struct Case {
    const char* name;
    QmgDomain wider;  // in the patch's own parameters
    bool swap;        // the surface's u and v exchanged first
    bool remap;       // its parameters mapped onto [100, 300] x [-1, 0] first
  };
  const Case cases[] = {
      {"below u", QmgDomain(-0.01, 0.0, 10.0, 10.0), false, false},
      {"both ends of u and below v", QmgDomain(-0.01, -0.02, 10.01, 10.0), false, false},
      {"every side by a tenth", QmgDomain(-1.0, -1.0, 11.0, 11.0), false, false},
      {"exchanged u and v", QmgDomain(-0.01, 0.0, 10.0, 10.03), true, false},
      {"mapped parameters", QmgDomain(0.0, -0.05, 10.02, 10.0), false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmgCountedPtr<QmgBSplineSurface> patch = PolynomialPatch(box);
    ASSERT_TRUE(patch);
    // The surface's (u, v) of an own point (s, t), and back: as the case
    // changed the parameters.
    std::function<QmgVector2d(double, double)> ofOwn = [](double s, double t) { return QmgVector2d(s, t); };
    if (c.swap) {
      patch->SwapParameters();
      ofOwn = [](double s, double t) { return QmgVector2d(t, s); };
    }
    if (c.remap) {
      ASSERT_EQ(patch->SetParameterRange(QmgDomain(100.0, -1.0, 300.0, 0.0)), 0u);
      ofOwn = [](double s, double t) { return QmgVector2d(100.0 + 20.0 * s, -1.0 + 0.1 * t); };
    }
    const QmgVector2d low = ofOwn(c.wider.m_min.m_dX, c.wider.m_min.m_dY);
    const QmgVector2d high = ofOwn(c.wider.m_max.m_dX, c.wider.m_max.m_dY);
    const QmgDomain asked(std::min(low.m_dX, high.m_dX), std::min(low.m_dY, high.m_dY), std::max(low.m_dX, high.m_dX),
                          std::max(low.m_dY, high.m_dY));
    QmgCountedPtr<QmgBSplineSurface> wide;
    ASSERT_EQ(patch->ExtendEndSpans(asked, &wide), 0u);
    ASSERT_TRUE(wide);
    const QmgDomain natural = wide->GetNaturalDomain(), domain = wide->GetDomain();
    EXPECT_NEAR(natural.m_min.m_dX, asked.m_min.m_dX, 1e-12);
    EXPECT_NEAR(natural.m_max.m_dY, asked.m_max.m_dY, 1e-12);
    EXPECT_NEAR(domain.m_min.m_dY, asked.m_min.m_dY, 1e-12);
    EXPECT_NEAR(domain.m_max.m_dX, asked.m_max.m_dX, 1e-12);
    EXPECT_EQ(wide->IsUVSwapped(), c.swap);
    for (int i = 0; i <= 20; ++i)
      for (int j = 0; j <= 20; ++j) {
        const double s = c.wider.m_min.m_dX + (c.wider.m_max.m_dX - c.wider.m_min.m_dX) * i / 20.0;
        const double t = c.wider.m_min.m_dY + (c.wider.m_max.m_dY - c.wider.m_min.m_dY) * j / 20.0;
        const QmgVector2d uv = ofOwn(s, t);
        QmgVector3d point;
        ASSERT_EQ(wide->Evaluate(uv, &point), 0u);
        EXPECT_LT(Distance(point, PatchPoint(s, t)), 1e-11) << s << ", " << t;
        // The former range: the same point as the surface continued.
        if (s < 0.0 || s > 10.0 || t < 0.0 || t > 10.0) continue;
        QmgVector3d before;
        ASSERT_EQ(patch->Evaluate(uv, &before), 0u);
        EXPECT_LT(Distance(point, before), 1e-12) << s << ", " << t;
      }
    // The source stays as it was.
    EXPECT_NEAR(patch->GetNaturalDomain().m_min.m_dX, ofOwn(0.0, 0.0).m_dX, 1e-12);
  }
}

TEST(QmgBSplineSurfaceExtension, ARationalEndSpanRunsOnAlongItsConic) {
  QmgCountedPtr<QmgBSplineSurface> quarter = QuarterCylinder(1.0);
  ASSERT_TRUE(quarter);
  QmgCountedPtr<QmgBSplineSurface> wide;
  ASSERT_EQ(quarter->ExtendEndSpans(QmgDomain(-0.2, -0.5, 1.3, 1.0), &wide), 0u);
  for (int i = 0; i <= 30; ++i)
    for (const double v : {-0.5, 0.25, 1.0}) {
      const double u = -0.2 + 1.5 * i / 30.0;
      QmgVector3d point;
      ASSERT_EQ(wide->Evaluate(QmgVector2d(u, v), &point), 0u);
      EXPECT_NEAR(std::hypot(point.m_dX, point.m_dY), 1.0, 1e-12) << u;
      EXPECT_NEAR(point.m_dZ, v, 1e-12);
      // Past the arc's start it turns on below the x axis.
      if (u < 0.0) {
        EXPECT_LT(point.m_dY, 0.0) << u;
      }
    }
}

TEST(QmgBSplineSurfaceExtension, WhatCannotBeContinuedIsRefused) {
  constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    QmgCountedPtr<QmgBSplineSurface> surface;
    QmgDomain domain;
  };
  const Case cases[] = {
      {"a bound that is not a number", PolynomialPatch(QmgDomain(0, 0, 1, 1)), QmgDomain(kNaN, 0, 1, 1)},
      {"an empty domain", PolynomialPatch(QmgDomain(0, 0, 1, 1)), QmgDomain(0.5, 0, 0.5, 1)},
      // The weight 1 - 0.99 u^2 of the arc's end span turns negative
      // past u = 1.005.
      {"weights that turn negative", QuarterCylinder(0.01), QmgDomain(0, 0, 2, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.surface);
    QmgCountedPtr<QmgBSplineSurface> wide = c.surface;
    EXPECT_EQ(c.surface->ExtendEndSpans(c.domain, &wide), kQmgSurfaceBadArgument);
    EXPECT_FALSE(wide);
  }
}
