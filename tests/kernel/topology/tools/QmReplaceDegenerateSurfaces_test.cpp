// Degenerate face surfaces replaced in place: tori without a major radius,
// blends around a point, cones on the far side of their apex; the geometry
// sampled before and after, the checks, and the surfaces left alone.
#include <gtest/gtest.h>

#include <cmath>

#include "BrepRepairTestSupport.h"
#include "qmkgeom/QmgBSplineCurve.h"
#include "qmkgeom/QmgBlendProeNeu.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "topology/tools/QmReplaceDegenerateSurfaces.h"

namespace {

using repairtest::CheckBody;
using repairtest::BodyOnDomain;
using repairtest::FacesOf;

QmgCountedPtr<QmgSurface> Torus(double major, double minor) {
  QmgAxis2Placement at;
  at.m_origin = QmgVector3d(1, 2, 3);
  QmgCountedPtr<QmgSurface> torus;
  EXPECT_EQ(0u, QmgTorus::Create(at, major, minor, &torus));
  return torus;
}

TEST(ReplaceDegenerateTori, TorusWithoutMajorRadiusBecomesTheSameSphere) {
  QmgCountedPtr<QmgSurface> torus = Torus(0.0, 2.0);
  QmCstPtr<QmBrepData> body = BodyOnDomain(*torus, QmgDomain(0, 10, 360, 50));
  QmFace* face = FacesOf(*body).at(0);
  const QmgCurve* firstCurve = face->GetLoop(0)->GetCoEdge(0)->GetUVCurve();
  const std::vector<QmgVector3d> before = repairtest::UVCurveImages(*body);
  ASSERT_EQ(0u, CheckBody(*body));
  ASSERT_EQ(0u, QmBrepDataTools::ReplaceDegenerateTori(*body));
  const auto* sphere = dynamic_cast<const QmgSphere*>(face->GetSurface());
  ASSERT_NE(nullptr, sphere);
  EXPECT_DOUBLE_EQ(2.0, sphere->GetRadius());
  EXPECT_EQ(torus->GetPlacement(), sphere->GetPlacement());
  EXPECT_EQ(firstCurve, face->GetLoop(0)->GetCoEdge(0)->GetUVCurve());
  repairtest::ExpectSamePoints(before, repairtest::UVCurveImages(*body), 1e-9, "degenerate torus");
  EXPECT_EQ(0u, CheckBody(*body));
}

TEST(ReplaceDegenerateTori, FaceOverAPoleGetsATiltedSphereAndLosesItsCurves) {
  QmgCountedPtr<QmgSurface> torus = Torus(0.0, 2.0);
  QmCstPtr<QmBrepData> body = BodyOnDomain(*torus, QmgDomain(0, 10, 360, 100));
  QmFace* face = FacesOf(*body).at(0);
  ASSERT_EQ(0u, QmBrepDataTools::ReplaceDegenerateTori(*body));
  const auto* sphere = dynamic_cast<const QmgSphere*>(face->GetSurface());
  ASSERT_NE(nullptr, sphere);
  EXPECT_DOUBLE_EQ(2.0, sphere->GetRadius());
  EXPECT_EQ(QmgVector3d(1, 2, 3), sphere->GetPlacement().m_origin);
  // Turned by 0.9658 about a fixed axis: the new z axis makes that angle
  // with the old one less what the axis keeps of it.
  const QmgVector3d z = sphere->GetPlacement().m_zAxis;
  EXPECT_NEAR(1.0, z.SquaredLength(), 1e-12);
  EXPECT_LT(z.m_dZ, 0.9);
  QmCountedPtrArray<QmCoEdge> coEdges;
  face->GetCoEdges(coEdges);
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) EXPECT_EQ(nullptr, coEdges.GetAt(i)->GetUVCurve()) << i;
}

TEST(ReplaceDegenerateTori, TorusWithARealMajorRadiusStays) {
  QmgCountedPtr<QmgSurface> torus = Torus(2e-6, 2.0);
  QmCstPtr<QmBrepData> body = BodyOnDomain(*torus, QmgDomain(0, 10, 360, 50));
  QmFace* face = FacesOf(*body).at(0);
  ASSERT_EQ(0u, QmBrepDataTools::ReplaceDegenerateTori(*body));
  EXPECT_EQ(torus.Get(), face->GetSurface());
}

// A blend whose spine is a spline of poles within the body tolerance of
// one another is the sphere of its radius around that point; a spine that
// spreads leaves the blend.
TEST(ReplaceSphericalBlends, BlendAroundAPointBecomesASphere) {
  struct Case {
    double spread;
    bool replaced;
  };
  for (const Case& c : {Case{1e-9, true}, Case{0.5, false}}) {
    const QmgVector3d poles[4] = {{1, 2, 3}, {1 + c.spread, 2, 3}, {1, 2 + c.spread, 3}, {1, 2, 3 + c.spread}};
    const double knots[2] = {0, 1};
    const uint32_t multiplicities[2] = {4, 4};
    QmgCountedPtr<QmgBSplineCurve> spine;
    ASSERT_EQ(0u, QmgBSplineCurve::Create(poles, 4, nullptr, knots, multiplicities, 2, 3, 3, 0, &spine));
    QmgCountedPtr<QmgSurface> blend;
    ASSERT_EQ(0u, QmgBlendProeNeu::Create(nullptr, nullptr, nullptr, nullptr, spine.Get(), 1.5, 1.5, &blend));
    QmCstPtr<QmFace> face(new QmFace(blend.Get(), 1, -1, QmgDomain(), 0.0));
    QmBrepData* made = nullptr;
    ASSERT_EQ(0u, CreateBrepDataFromFace(face.Get(), 1, nullptr, 12, made));
    QmCstPtr<QmBrepData> body(made);
    body->SetTolerance(1e-6);
    ASSERT_EQ(0u, QmBrepDataTools::ReplaceSphericalBlends(*body));
    const auto* sphere = dynamic_cast<const QmgSphere*>(face->GetSurface());
    ASSERT_EQ(c.replaced, sphere != nullptr) << c.spread;
    if (sphere == nullptr) {
      EXPECT_EQ(blend.Get(), face->GetSurface());
      continue;
    }
    EXPECT_DOUBLE_EQ(1.5, sphere->GetRadius());
    // The spine's middle or its first pole: the same point within the
    // spread of the poles.
    EXPECT_NEAR(0.0, repairtest::Distance(QmgVector3d(1, 2, 3), sphere->GetPlacement().m_origin), 2 * c.spread);
  }
}

// A cone with its apex at the placement and its face below the apex is
// turned round: the face's points stay where they were, its parameters
// now lie above the apex and u runs the other way round.
TEST(NormalizeApexCones, FaceBelowTheApexIsTurnedRound) {
  QmgCountedPtr<QmgSurface> cone;
  ASSERT_EQ(0u, QmgCone::Create(QmgAxis2Placement(), 0.0, 30.0, &cone));
  QmCstPtr<QmBrepData> below = BodyOnDomain(*cone, QmgDomain(0, -3, 360, -1));
  QmCstPtr<QmBrepData> above = BodyOnDomain(*cone, QmgDomain(0, 1, 360, 3));
  QmFace* face = FacesOf(*below).at(0);
  const std::vector<QmgVector3d> before = repairtest::UVCurveImages(*below);
  QmgVector2d start;
  ASSERT_EQ(0u, face->GetLoop(0)->GetCoEdge(0)->GetUVStartPoint(start));
  ASSERT_EQ(0u, CheckBody(*below));
  ASSERT_EQ(0u, QmBrepDataTools::NormalizeApexCones(*below));
  ASSERT_NE(cone.Get(), face->GetSurface());
  const double half = 0.5 * cone->GetPeriod(true);
  QmgVector2d now;
  ASSERT_EQ(0u, face->GetLoop(0)->GetCoEdge(0)->GetUVStartPoint(now));
  EXPECT_NEAR(half - start.m_dX, now.m_dX, 1e-9);
  EXPECT_NEAR(-start.m_dY, now.m_dY, 1e-12);
  QmgDomain domain;
  face->GetUVDomain(domain);
  EXPECT_NEAR(1.0, domain.m_min.m_dY, 1e-12);
  EXPECT_NEAR(3.0, domain.m_max.m_dY, 1e-12);
  repairtest::ExpectSamePoints(before, repairtest::UVCurveImages(*below), 1e-9, "apex cone");
  EXPECT_EQ(0u, CheckBody(*below));
  // Above the apex nothing changes.
  QmFace* upper = FacesOf(*above).at(0);
  ASSERT_EQ(0u, QmBrepDataTools::NormalizeApexCones(*above));
  EXPECT_EQ(cone.Get(), upper->GetSurface());
}

}  // namespace
