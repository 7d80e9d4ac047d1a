#include "tessellation/sweeptessellator/SweepTessellate.h"

#include <gtest/gtest.h>

#include <cmath>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmPolyBrepModel.h"
#include "kernel/tessellation/sweeptessellator/SweepTestSupport.h"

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

namespace {

TEST(SweepTessellate, ACircleAlongALineBecomesAClosedFacetedSolid) {
  auto path = Line(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 10));
  auto circle = Circle(1.0);
  SweepParameters parameters;
  parameters.m_dChordLimit = 0.01;
  parameters.m_dAngleLimit = 20.0;
  QmCstPtr<QmPolyBrepModel> model;
  ASSERT_EQ(SweepTessellate(parameters, path.Get(), {circle.Get()}, nullptr, model), 0);
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->IsSolid());
  QmAnyTessData* any = model->GetStoredTessellation();
  ASSERT_NE(any, nullptr);
  ASSERT_TRUE(any->IsKindOf(qm::ident::TypeOf<qm::ident::QmStoredArrayOfSolidFaceTessData>()));
  auto& stored = static_cast<QmStoredArrayOfSolidFaceTessData&>(*any);
  // Strips along the path between neighbouring profile points, then the
  // two caps; the solid is closed and faces outwards: its volume is that
  // of the inscribed prism, just below pi x 1 x 10.
  const size_t faces = stored.m_aFaces.size();
  ASSERT_GE(faces, 10u);
  EXPECT_EQ(stored.m_aFaces[faces - 1].m_usUsedEntities, 0x20);
  EXPECT_EQ(stored.m_aFaces[faces - 2].m_usUsedEntities, 0x20);
  const double cylinder = 3.14159265358979323846 * 10.0;
  const double volume = sweeptest::Volume(stored);
  EXPECT_LT(volume, cylinder);
  EXPECT_GT(volume, 0.99 * cylinder);
}

TEST(SweepTessellate, AnOuterCircleAndAHoleMakeAClosedTube) {
  // Both circles run the same way; the hole is turned to run against the
  // outer profile, so the tube's inner wall faces the hole.
  auto path = Line(QmgVector3d(0, 0, 0), QmgVector3d(0, 0, 10));
  auto outer = Circle(1.0);
  auto inner = Circle(0.5);
  SweepParameters parameters;
  parameters.m_dChordLimit = 0.01;
  parameters.m_dAngleLimit = 20.0;
  QmCstPtr<QmPolyBrepModel> model;
  ASSERT_EQ(SweepTessellate(parameters, path.Get(), {outer.Get(), inner.Get()}, nullptr, model), 0);
  ASSERT_TRUE(model);
  auto& stored = static_cast<QmStoredArrayOfSolidFaceTessData&>(*model->GetStoredTessellation());
  const double tube = 3.14159265358979323846 * (1.0 - 0.25) * 10.0;
  const double volume = sweeptest::Volume(stored);
  EXPECT_GT(volume, 0.98 * tube);
  EXPECT_LT(volume, 1.02 * tube);
}

}  // namespace
