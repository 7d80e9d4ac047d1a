// Re-parametrization of a surface by the factors that bring its mean
// parameter speed to a given length: the points stay where they were, the
// domain and the period follow the factors, and directions that cannot or
// need not change keep their parameter.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "QmgSurfaceTestHelpers.h"
#include "qmkgeom/QmgBSplineSurface.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"

using qmgsurftest::Dist;
using qmgsurftest::TiltedPlacement;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Every point of a grid of the old domain is the point of the new surface
// at the parameters multiplied by the factors.
void ExpectSamePoints(const QmgSurface& before, const QmgSurface& after, const double k[2]) {
  const QmgDomain d = before.GetDomain();
  for (int i = 0; i <= 4; ++i)
    for (int j = 0; j <= 4; ++j) {
      const double u = d.m_min.m_dX + i / 4.0 * (d.m_max.m_dX - d.m_min.m_dX);
      const double v = d.m_min.m_dY + j / 4.0 * (d.m_max.m_dY - d.m_min.m_dY);
      QmgVector3d p, q;
      ASSERT_EQ(before.Evaluate(QmgVector2d(u, v), &p), 0u);
      ASSERT_EQ(after.Evaluate(QmgVector2d(k[0] * u, k[1] * v), &q), 0u);
      EXPECT_LT(Dist(p, q), 1e-9) << u << " " << v;
    }
}

}  // namespace

TEST(QmgSurfaceSpeedFactors, CylinderAngleBecomesArcLengthAndPointsStay) {
  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(TiltedPlacement(), 2.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0.0, 0.0, 360.0, 5.0)), 0u);
  QmgCountedPtr<QmgSurface> before(cylinder->Clone());
  const double period = cylinder->GetPeriod(true);

  double k[2] = {0.0, 0.0};
  ASSERT_EQ(cylinder->Reparametrize(1.0, k), 0u);
  // u in degrees on radius 2: 2 pi / 180 of length per degree; v is a
  // length already, so it keeps its parameter exactly.
  EXPECT_NEAR(k[0], 2.0 * kPi / 180.0, 1e-9);
  EXPECT_EQ(k[1], 1.0);
  const QmgDomain d = cylinder->GetDomain();
  EXPECT_NEAR(d.m_min.m_dX, 0.0, 1e-12);
  EXPECT_NEAR(d.m_max.m_dX, 4.0 * kPi, 1e-9);
  EXPECT_EQ(d.m_min.m_dY, 0.0);
  EXPECT_EQ(d.m_max.m_dY, 5.0);
  EXPECT_NEAR(cylinder->GetPeriod(true), period * k[0], 1e-9);
  ExpectSamePoints(*before, *cylinder, k);

  // A second call at the same length finds nothing to change.
  double again[2] = {0.0, 0.0};
  ASSERT_EQ(cylinder->Reparametrize(1.0, again), 0u);
  EXPECT_EQ(again[0], 1.0);
  EXPECT_EQ(again[1], 1.0);
}

TEST(QmgSurfaceSpeedFactors, BSplinePatchScalesBothDirections) {
  // A flat bilinear patch 4 long in u and 2 in v over knots [0, 1]^2
  // (poles row by row of u).
  QmgArray<QmgVector3d> poles;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) poles.Append(QmgVector3d(4.0 * i, 2.0 * j, 0.0));
  const double knots[] = {0.0, 0.0, 1.0, 1.0};
  QmgCountedPtr<QmgBSplineSurface> patch;
  ASSERT_EQ(QmgBSplineSurface::CreateWithFullKnots(1, 1, 2, 2, knots, knots, poles.Data(), nullptr, &patch), 0u);
  QmgCountedPtr<QmgSurface> before(patch->Clone());
  double k[2] = {0.0, 0.0};
  ASSERT_EQ(patch->Reparametrize(0.5, k), 0u);
  EXPECT_NEAR(k[0], 8.0, 1e-9);
  EXPECT_NEAR(k[1], 4.0, 1e-9);
  const QmgDomain d = patch->GetDomain();
  EXPECT_NEAR(d.m_max.m_dX, 8.0, 1e-9);
  EXPECT_NEAR(d.m_max.m_dY, 4.0, 1e-9);
  ExpectSamePoints(*before, *patch, k);
}

TEST(QmgSurfaceSpeedFactors, UnboundedDirectionsAndBadLengthsChangeNothing) {
  // A plane: both directions reach the unbounded marker.
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(TiltedPlacement(3.0), &plane), 0u);
  const QmgDomain planeDomain = plane->GetDomain();
  double k[2] = {0.0, 0.0};
  ASSERT_EQ(plane->Reparametrize(0.25, k), 0u);
  EXPECT_EQ(k[0], 1.0);
  EXPECT_EQ(k[1], 1.0);
  EXPECT_EQ(plane->GetDomain(), planeDomain);

  QmgCountedPtr<QmgSurface> cylinder;
  ASSERT_EQ(QmgCylinder::Create(TiltedPlacement(), 2.0, &cylinder), 0u);
  ASSERT_EQ(cylinder->SetDomain(QmgDomain(0.0, 0.0, 360.0, 5.0)), 0u);
  const double bad[] = {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity()};
  for (double length : bad) {
    EXPECT_EQ(cylinder->Reparametrize(length, k), kQmgSurfaceBadArgument) << length;
    EXPECT_EQ(cylinder->GetDomain(), QmgDomain(0.0, 0.0, 360.0, 5.0)) << length;
  }
  EXPECT_EQ(cylinder->Reparametrize(1.0, nullptr), kQmgSurfaceBadArgument);
}
