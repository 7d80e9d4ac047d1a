// Plane parameters brought in line with their faces: face domains fitted to
// their boundary boxes, planes with too large values re-parametrized, the
// UV curves following so that every boundary point keeps its place.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/topology/tools/ToolTestSupport.h"
#include "topology/tools/QmNormalizePlaneParameters.h"

using tooltest::ExpectNearDomain;
using tooltest::BoundaryPoints;
using tooltest::ExpectSamePoints;
using tooltest::Faces;


TEST(QmNormalizePlaneParameters, BoxesInsideTheirDomainsChangeNothing) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  std::vector<QmgDomain> planes, domains;
  for (QmFace* face : Faces(*cube)) {
    QmgDomain d;
    planes.push_back(face->GetSurface()->GetDomain());
    domains.push_back(face->GetUVDomain(d));
  }
  ASSERT_EQ(QmTrimmingTools::NormalizePlaneParameters(*cube->GetTopoContext()), 0u);
  const std::vector<QmFace*> faces = Faces(*cube);
  for (size_t i = 0; i < faces.size(); ++i) {
    QmgDomain d;
    EXPECT_EQ(faces[i]->GetSurface()->GetDomain(), planes[i]) << i;
    EXPECT_EQ(faces[i]->GetUVDomain(d), domains[i]) << i;
  }
  // Faces not on planes are left alone.
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  EXPECT_EQ(QmTrimmingTools::NormalizePlaneParameters(*sphere->GetTopoContext()), 0u);
}

TEST(QmNormalizePlaneParameters, PlanesFittedOrReparametrizedByTheBoxTheirFacesUse) {
  struct Case {
    const char* name;
    double du, su;              // the bottom face's UV curves: u becomes su u + du
    QmgDomain planeDomain;      // set first (empty: kept)
    QmgDomain faceDomain;       // the face's domain afterwards
    QmgDomain planeAfter;       // the plane's domain afterwards (empty: kept)
  };
  const Case cases[] = {
      {"box inside the plane's domain", 5.0, 1.0, QmgDomain(), QmgDomain(5, 0, 6, 1), QmgDomain()},
      {"bound of exactly 12345", 0.0, 12345.0, QmgDomain(-100, -100, 100, 100), QmgDomain(0, 0, 12345, 1),
       QmgDomain(0, 0, 12345, 1)},
      {"far box: shifted to be centred on 0", 19900.0, 100.0, QmgDomain(), QmgDomain(0, 0, 1, 1),
       QmgDomain(-50, 0, 50, 1)},
      {"wide box: scaled to 12344", 0.0, 30000.0, QmgDomain(), QmgDomain(0, 0, 1, 1), QmgDomain(-6172, 0, 6172, 1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
    QmFace* bottom = Faces(*cube)[0];
    if (!c.planeDomain.IsEmpty()) {
      ASSERT_EQ(bottom->GetSurface()->SetDomain(c.planeDomain), 0u);
    }
    tooltest::MoveUVCurves(*bottom, c.du, 0.0, c.su, 1.0);
    const QmgDomain planeBefore = bottom->GetSurface()->GetDomain();
    const std::vector<QmgVector3d> before = BoundaryPoints(*bottom);
    ASSERT_EQ(QmTrimmingTools::NormalizePlaneParameters(*cube->GetTopoContext()), 0u);
    QmgDomain d;
    ExpectNearDomain(bottom->GetUVDomain(d), c.faceDomain, 1e-9);
    ExpectNearDomain(bottom->GetSurface()->GetDomain(), c.planeAfter.IsEmpty() ? planeBefore : c.planeAfter, 1e-9);
    if (!c.planeAfter.IsEmpty() && c.planeDomain.IsEmpty())
      ExpectNearDomain(tooltest::UVCurvesBox(*bottom), c.planeAfter, 1e-9);
    ExpectSamePoints(before, BoundaryPoints(*bottom), 1e-7);
  }
}

TEST(QmNormalizePlaneParameters, OneFaceLeavesTheOtherFacesOfItsPlaneInPlace) {
  // The cube's top face on the bottom face's plane, its UV curves far out:
  // its plane must move, the bottom face's boundary must not.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const std::vector<QmFace*> faces = Faces(*cube);
  QmFace* bottom = faces[0];
  QmFace* top = faces[5];
  top->SetSurface(bottom->GetSurface());
  top->AttachLoops();
  tooltest::MoveUVCurves(*top, 19900.0, 0.0, 100.0, 1.0);
  const std::vector<QmgVector3d> bottomBefore = BoundaryPoints(*bottom), topBefore = BoundaryPoints(*top);
  ASSERT_EQ(QmTrimmingTools::NormalizePlaneParameters(*top), 0u);
  EXPECT_NE(top->GetSurface(), bottom->GetSurface());
  ExpectSamePoints(bottomBefore, BoundaryPoints(*bottom), 1e-12);
  ExpectSamePoints(topBefore, BoundaryPoints(*top), 1e-7);
  ExpectNearDomain(tooltest::UVCurvesBox(*top), QmgDomain(-50, 0, 50, 1), 1e-9);
}

TEST(QmNormalizePlaneParameters, FaceWithoutSurfaceIsRefused) {
  QmCstPtr<QmFace> bare(new QmFace(nullptr, 1, 0, QmgDomain(), 0.0));
  EXPECT_EQ(QmTrimmingTools::NormalizePlaneParameters(*bare), 200u);
}
