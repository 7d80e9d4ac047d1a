#include "tessellation/sweeptessellator/SweepTessellate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmPolyBrepModel.h"

namespace {

QmgCountedPtr<QmgCurve> Circle(double radius) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateCircleCurve(QmgAxis2Placement(), radius, &c), 0u);
  return c;
}

QmgCountedPtr<QmgCurve> Line(const QmgVector3d& from, const QmgVector3d& to) {
  QmgCountedPtr<QmgCurve> c;
  EXPECT_EQ(QmKGeomCreateLineCurve(from, to, 3, &c), 0u);
  return c;
}

TEST(SweepTessellate, MissingInputGivesAStatusAndNoModel) {
  auto path = Line(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 10));
  auto circle = Circle(1.0);
  QmCstPtr<QmPolyBrepModel> model;
  EXPECT_EQ(SweepTessellate(SweepParameters(), path.Get(), {}, nullptr, model), 0);
  EXPECT_FALSE(model);
  EXPECT_EQ(SweepTessellate(SweepParameters(), path.Get(), {nullptr, circle.Get()}, nullptr, model),
            kQmSweepBadProfile);
  EXPECT_FALSE(model);
  EXPECT_EQ(SweepTessellate(SweepParameters(), nullptr, {circle.Get()}, nullptr, model), kQmSweepBadProfile);
  EXPECT_FALSE(model);
}

TEST(SweepTessellate, FrameRadiusFromThePathStartToTheProfileCentre) {
  auto circle = Circle(2.0);
  double radius = 0.0;
  // The path starts 3 away from the circle's centre.
  auto away = Line(QmgVector3d(3, 0, 0), QmgVector3d(3, 0, 1));
  ASSERT_EQ(ComputeSweepCircleRadius(SweepParameters(), *circle, away.Get(), radius), 0);
  EXPECT_NEAR(radius, 3.0, 1e-12);
  // A path starting at the centre takes the box diagonal instead.
  auto centred = Line(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 1));
  ASSERT_EQ(ComputeSweepCircleRadius(SweepParameters(), *circle, centred.Get(), radius), 0);
  EXPECT_NEAR(radius, std::sqrt(32.0), 1e-9);
  EXPECT_EQ(ComputeSweepCircleRadius(SweepParameters(), *circle, nullptr, radius), kQmSweepBadProfile);
}

}  // namespace
