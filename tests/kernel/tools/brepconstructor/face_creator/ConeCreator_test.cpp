#include "tools/brepconstructor/face_creator/ConeCreator.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "../PrimitiveMeasures.h"
#include "QmSampleBodies.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"
#include "topology/tools/QmToolStatus.h"
#include "tools/section/QmPlanarCut.h"
#include "representation/QmCurve.h"

namespace {

using namespace kernel::tools::face_creator;
using primitivetest::kPi;

double Distance(const QmgVector3d& a, const QmgVector3d& b) { return std::sqrt((a - b).SquaredLength()); }

ConeDefinition Definition(const QmgVector3d& first, double firstRadius, const QmgVector3d& second,
                          double secondRadius, double startAngle = 0.0, double endAngle = 360.0) {
  ConeDefinition d;
  d.m_sFirstPoint[0] = first.m_dX;
  d.m_sFirstPoint[1] = first.m_dY;
  d.m_sFirstPoint[2] = first.m_dZ;
  d.m_sSecondPoint[0] = second.m_dX;
  d.m_sSecondPoint[1] = second.m_dY;
  d.m_sSecondPoint[2] = second.m_dZ;
  d.m_dFirstRadius = firstRadius;
  d.m_dSecondRadius = secondRadius;
  d.m_dStartAngle = startAngle;
  d.m_dEndAngle = endAngle;
  return d;
}

// A disk cap: its plane's normal, its circle's centre and radius.
void ExpectCap(const QmFace& cap, const QmgVector3d& normal, const QmgVector3d& centre, double radius) {
  QmgVector3d n, origin;
  cap.GetSurface()->EvaluateNormal(QmgVector2d(0, 0), &n);
  cap.GetSurface()->Evaluate(QmgVector2d(0, 0), &origin);
  EXPECT_NEAR(Distance(n, normal), 0.0, 1e-12);
  EXPECT_NEAR(Distance(origin, centre), 0.0, 1e-12);
  const QmgCurve& circle = *cap.GetLoop(0)->GetCoEdge(0)->GetEdge()->GetCurve();
  QmgVector3d p;
  circle.EvaluatePoint(1.0, &p);
  EXPECT_NEAR(Distance(p, centre), radius, 1e-12);
}

// The faces as one shell of a body, each face outward.
QmCstPtr<QmBrepModel> ModelOf(const QmCountedPtrArray<QmFace>& faces) {
  QmCstPtr<QmShell> shell(new QmShell());
  for (uint32_t i = 0; i < faces.GetCount(); ++i) shell->AddFace(QmCstPtr<QmFace>(faces.GetAt(i)), 1);
  QmCstPtr<QmBrepData> body(CreateSampleBodyFromShell(*shell));
  QmBrepModel* model = nullptr;
  QmBrepModel::Create(body.Get(), kQmLegacyManifoldSolidBrep, model);
  return QmCstPtr<QmBrepModel>(model);
}

TEST(ConeCreator, TruncatedConeWithCapsIsThreeConnectedFaces) {
  ConeCreator creator;
  QmCountedPtrArray<QmFace> faces;
  ASSERT_EQ(creator.CreateFaces(faces, Definition(QmgVector3d(0, 0, 10), 5.0, QmgVector3d(0, 0, 0), 2.0)), 0u);
  ASSERT_EQ(faces.GetCount(), 3u);
  const QmFace& lateral = *faces.GetAt(0);
  EXPECT_EQ(lateral.GetSurface()->GetType(), static_cast<uint32_t>(kQmgTypeCone));
  const QmgDomain d = lateral.GetSurface()->GetDomain();
  EXPECT_EQ(d.m_min.m_dX, 0.0);
  EXPECT_EQ(d.m_min.m_dY, 0.0);
  EXPECT_EQ(d.m_max.m_dX, 360.0);
  EXPECT_EQ(d.m_max.m_dY, 10.0);
  // v runs from the first point (radius 5) to the second (radius 2).
  QmgVector3d p;
  lateral.GetSurface()->Evaluate(QmgVector2d(0.0, 0.0), &p);
  EXPECT_NEAR(Distance(p, QmgVector3d(5, 0, 10)), 0.0, 1e-12);
  lateral.GetSurface()->Evaluate(QmgVector2d(90.0, 10.0), &p);
  // The frame turns about its z axis, which looks from the first point to
  // the second: the quarter turn lies on -y.
  EXPECT_NEAR(Distance(p, QmgVector3d(0, -2, 0)), 0.0, 1e-12);
  ExpectCap(*faces.GetAt(1), QmgVector3d(0, 0, 1), QmgVector3d(0, 0, 10), 5.0);
  ExpectCap(*faces.GetAt(2), QmgVector3d(0, 0, -1), QmgVector3d(0, 0, 0), 2.0);
  // Two loops on the lateral face, the second cap's edge first, each
  // co-edge in its cap co-edge's ring.
  ASSERT_EQ(lateral.GetNumberOfLoops(), 2u);
  for (uint32_t i = 0; i < 2; ++i) {
    const QmCoEdge& shared = *lateral.GetLoop(i)->GetCoEdge(0);
    QmCoEdge* capCoEdge = faces.GetAt(2 - i)->GetLoop(0)->GetCoEdge(0);
    EXPECT_EQ(shared.GetEdge(), capCoEdge->GetEdge());
    // The cap runs along the circle, the lateral face against it.
    EXPECT_EQ(shared.GetOrientation(), 0);
    EXPECT_EQ(shared.GetNextNeighbour(), capCoEdge);
    EXPECT_EQ(capCoEdge->GetNextNeighbour(), &shared);
    EXPECT_EQ(shared.GetUVCurve(), nullptr);
  }
  // The faces close a frustum: exact area and volume.
  const double slant = std::sqrt(100.0 + 9.0);
  const double area = kPi * (5 + 2) * slant + kPi * 25 + kPi * 4;
  const double volume = kPi * 10 / 3 * (25 + 10 + 4);
  const primitivetest::ExactMeasures exact = primitivetest::MeasureExactly(*ModelOf(faces));
  EXPECT_NEAR(exact.area, area, area * primitivetest::kExactRelativeError);
  EXPECT_NEAR(exact.volume, volume, volume * primitivetest::kExactRelativeError);
}

TEST(ConeCreator, CylinderWithCapsClosesTheCylinder) {
  CylinderCreator creator;
  QmCountedPtrArray<QmFace> faces;
  // The cylinder's radius is the second one.
  ASSERT_EQ(creator.CreateFaces(faces, Definition(QmgVector3d(1, 2, 7), 3.0, QmgVector3d(1, 2, 3), 3.0)), 0u);
  ASSERT_EQ(faces.GetCount(), 3u);
  EXPECT_EQ(faces.GetAt(0)->GetSurface()->GetType(), static_cast<uint32_t>(kQmgTypeCylinder));
  EXPECT_EQ(faces.GetAt(0)->GetNumberOfLoops(), 2u);
  ExpectCap(*faces.GetAt(1), QmgVector3d(0, 0, 1), QmgVector3d(1, 2, 7), 3.0);
  ExpectCap(*faces.GetAt(2), QmgVector3d(0, 0, -1), QmgVector3d(1, 2, 3), 3.0);
  const double area = 2 * kPi * 3 * 4 + 2 * kPi * 9;
  const double volume = kPi * 9 * 4;
  const primitivetest::ExactMeasures exact = primitivetest::MeasureExactly(*ModelOf(faces));
  EXPECT_NEAR(exact.area, area, area * primitivetest::kExactRelativeError);
  EXPECT_NEAR(exact.volume, volume, volume * primitivetest::kExactRelativeError);
}

// The faces in one shell, each outward, are a body the kernel's tools
// take: the consistency check passes, the mesh and the exact measure give
// the solid's area and volume, and a plane across cuts it. A cylinder
// given a first radius builds both caps on its own (the second) radius.
TEST(ConeCreator, FacesInOneShellMakeABodyTheToolsAccept) {
  const struct {
    const char* name;
    bool cylinder;
    ConeDefinition definition;
    double capRadius[2];
    double area;
    double volume;
  } cases[] = {
      {"frustum r5-r2 h10", false, Definition(QmgVector3d(0, 0, 10), 5.0, QmgVector3d(0, 0, 0), 2.0), {5.0, 2.0},
       kPi * 7 * std::sqrt(109.0) + kPi * 29, kPi * 10 / 3 * 39},
      {"cylinder r3 h4", true, Definition(QmgVector3d(0, 0, 4), 3.0, QmgVector3d(0, 0, 0), 3.0), {3.0, 3.0},
       kPi * 42, kPi * 36},
      {"cylinder given two radii", true, Definition(QmgVector3d(0, 0, 4), 3.0, QmgVector3d(0, 0, 0), 2.0), {2.0, 2.0},
       kPi * 24, kPi * 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ConeCreator cone;
    CylinderCreator cylinder;
    ConeCreator& creator = c.cylinder ? cylinder : cone;
    QmCountedPtrArray<QmFace> faces;
    ASSERT_EQ(creator.CreateFaces(faces, c.definition), 0u);
    ASSERT_EQ(faces.GetCount(), 3u);
    const QmgVector3d first(c.definition.m_sFirstPoint[0], c.definition.m_sFirstPoint[1], c.definition.m_sFirstPoint[2]);
    const QmgVector3d second(c.definition.m_sSecondPoint[0], c.definition.m_sSecondPoint[1],
                             c.definition.m_sSecondPoint[2]);
    ExpectCap(*faces.GetAt(1), QmgVector3d(0, 0, 1), first, c.capRadius[0]);
    ExpectCap(*faces.GetAt(2), QmgVector3d(0, 0, -1), second, c.capRadius[1]);
    QmCstPtr<QmBrepModel> model = ModelOf(faces);
    std::string problems;
    EXPECT_EQ(primitivetest::CheckBody(*model->GetBrepData(), 0, problems), 0u) << problems;
    double volumeCentre[3], surfaceCentre[3], surfaceInertia[6], volumeInertia[6];
    double area = 0.0, volume = 0.0;
    uint8_t closed = 0;
    const double scale[3] = {1.0, 1.0, 1.0};
    ASSERT_EQ(model->ComputePhysicalProperties(scale, volumeCentre, surfaceCentre, &area, &volume, &closed,
                                               surfaceInertia, volumeInertia, 0.99),
              0u);
    // Faces without UV curves: the caps are measured on the exact images
    // of their circles, the lateral face on the curves the split makes;
    // both within the accuracy asked.
    EXPECT_NEAR(area, c.area, 1e-7 * c.area);
    EXPECT_NEAR(volume, c.volume, 1e-7 * c.volume);
    const primitivetest::MeshMeasures mesh = primitivetest::Measure(*model);
    EXPECT_EQ(mesh.status, 0u);
    EXPECT_NEAR(mesh.area, c.area, primitivetest::kMeshRelativeError * c.area);
    EXPECT_NEAR(mesh.volume, c.volume, primitivetest::kMeshRelativeError * c.volume);
    const double plane[6] = {0.0, 0.0, 0.5 * (first.m_dZ + second.m_dZ), 0.0, 0.0, 1.0};
    QmCountedPtrArray<QmCurve> curves;
    EXPECT_EQ(QmKernelTools::Section::PlanarCut(*model, plane, false, nullptr, nullptr, curves, nullptr), 0u);
    EXPECT_GT(curves.GetCount(), 0u);
  }
}

TEST(ConeCreator, PlacementsAxisAndDomain) {
  const ConeDefinition d = Definition(QmgVector3d(0, 0, 10), 5.0, QmgVector3d(0, 0, 0), 2.0, 270.0, 90.0);
  double axis[3];
  EXPECT_EQ(ConeCreator::ComputeAxisDirection(axis, d), 0u);
  EXPECT_EQ(axis[2], 1.0);
  QmgDomain domain;
  ConeCreator::ComputeDomain(domain, d);
  EXPECT_EQ(domain.m_min.m_dX, 90.0);
  EXPECT_EQ(domain.m_max.m_dX, 270.0);
  EXPECT_EQ(domain.m_max.m_dY, 10.0);
  // The cone's frame sits at the first point and looks at the second; the
  // cylinder's at the second point, looking at the first. Both keep the
  // reference direction as x, made perpendicular to the axis.
  ConeDefinition tilted = d;
  tilted.m_sRefDirection[2] = 0.5;
  ConeCreator cone;
  CylinderCreator cylinder;
  QmgTransformation frame;
  ASSERT_EQ(cone.ComputePlacement(frame, tilted), 0u);
  EXPECT_EQ(frame.GetPlacement().m_origin, QmgVector3d(0, 0, 10));
  EXPECT_NEAR(Distance(frame.GetPlacement().m_zAxis, QmgVector3d(0, 0, -1)), 0.0, 1e-15);
  EXPECT_NEAR(Distance(frame.GetPlacement().m_xAxis, QmgVector3d(1, 0, 0)), 0.0, 1e-15);
  ASSERT_EQ(cylinder.ComputePlacement(frame, tilted), 0u);
  EXPECT_EQ(frame.GetPlacement().m_origin, QmgVector3d(0, 0, 0));
  EXPECT_NEAR(Distance(frame.GetPlacement().m_zAxis, QmgVector3d(0, 0, 1)), 0.0, 1e-15);
  EXPECT_NEAR(Distance(frame.GetPlacement().m_xAxis, QmgVector3d(1, 0, 0)), 0.0, 1e-15);
}

TEST(ConeCreator, WithoutCapsOnlyTheLateralFaceWithoutLoops) {
  ConeCreator cone;
  CylinderCreator cylinder;
  cone.SetWithCaps(false);
  cylinder.SetWithCaps(false);
  for (ConeCreator* creator : {&cone, static_cast<ConeCreator*>(&cylinder)}) {
    QmCountedPtrArray<QmFace> faces;
    ASSERT_EQ(creator->CreateFaces(faces, Definition(QmgVector3d(0, 0, 0), 1.0, QmgVector3d(0, 0, 2), 3.0)), 0u);
    ASSERT_EQ(faces.GetCount(), 1u);
    EXPECT_EQ(faces.GetAt(0)->GetNumberOfLoops(), 0u);
  }
}

TEST(ConeCreator, BadDefinitionsAppendNothingAndGetAStatus) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    ConeDefinition definition;
    uint32_t coneStatus;      // 0: any failure
    uint32_t cylinderStatus;  // 0: any failure
  } cases[] = {
      {"coinciding points", Definition(QmgVector3d(1, 1, 1), 1.0, QmgVector3d(1, 1, 1), 2.0), kQmToolRefused,
       kQmToolRefused},
      {"NaN point", Definition(QmgVector3d(nan, 0, 0), 1.0, QmgVector3d(0, 0, 1), 2.0), kQmToolRefused,
       kQmToolRefused},
      {"negative radius", Definition(QmgVector3d(0, 0, 0), -1.0, QmgVector3d(0, 0, 1), -2.0), 0, 0},
      {"NaN radius", Definition(QmgVector3d(0, 0, 0), nan, QmgVector3d(0, 0, 1), nan), 0, 0},
      {"equal radii for a cone", Definition(QmgVector3d(0, 0, 0), 1.0, QmgVector3d(0, 0, 1), 1.0), 0, 0xFFFFFFFEu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ConeCreator cone;
    CylinderCreator cylinder;
    ConeCreator* creators[2] = {&cone, &cylinder};
    const uint32_t expected[2] = {c.coneStatus, c.cylinderStatus};
    for (int k = 0; k < 2; ++k) {
      if (expected[k] == 0xFFFFFFFEu) continue;  // a valid definition for this creator
      QmCountedPtrArray<QmFace> faces;
      const uint32_t status = creators[k]->CreateFaces(faces, c.definition);
      if (expected[k] != 0)
        EXPECT_EQ(status, expected[k]) << k;
      else
        EXPECT_NE(status, 0u) << k;
      EXPECT_EQ(faces.GetCount(), 0u) << k;
    }
  }
  // A reference direction along the axis gives no frame.
  ConeDefinition along = Definition(QmgVector3d(0, 0, 0), 1.0, QmgVector3d(0, 0, 1), 2.0);
  along.m_sRefDirection[0] = 0.0;
  along.m_sRefDirection[2] = 1.0;
  QmCountedPtrArray<QmFace> faces;
  EXPECT_NE(CylinderCreator().CreateFaces(faces, along), 0u);
  EXPECT_NE(ConeCreator().CreateFaces(faces, along), 0u);
  EXPECT_EQ(faces.GetCount(), 0u);
  // A zero second radius: the cylinder is its axis, its cap a point; the
  // lateral face stays in the array, the cap fails.
  CylinderCreator thin;
  EXPECT_NE(thin.CreateFaces(faces, Definition(QmgVector3d(0, 0, 0), 0.0, QmgVector3d(0, 0, 1), 0.0)), 0u);
  EXPECT_EQ(faces.GetCount(), 1u);
}

TEST(ConeCreator, LinkingNeedsAFaceAndACappedEdge) {
  QmCstPtr<QmFace> face(new QmFace());
  QmCstPtr<QmCoEdge> bare(new QmCoEdge());
  EXPECT_EQ(ConeCreator::LinkCapsToLateralFace(nullptr, nullptr, bare.Get()), kQmToolMissing);
  EXPECT_EQ(ConeCreator::LinkCapsToLateralFace(face.Get(), nullptr, nullptr), kQmToolCapWithoutEdge);
  EXPECT_EQ(ConeCreator::LinkCapsToLateralFace(face.Get(), nullptr, bare.Get()), kQmToolCapWithoutEdge);
  EXPECT_EQ(face->GetNumberOfLoops(), 0u);
  EXPECT_EQ(ConeCreator::AddSharedEdgeLoop(nullptr, bare.Get(), 1), kQmToolMissing);
  EXPECT_EQ(ConeCreator::AddSharedEdgeLoop(face.Get(), nullptr, 1), kQmToolMissing);
}

}  // namespace
