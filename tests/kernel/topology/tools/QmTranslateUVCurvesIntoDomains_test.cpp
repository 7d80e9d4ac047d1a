// UV curves moved back by whole periods into their surfaces' domains, and
// surface domains cut to their faces'.
#include <gtest/gtest.h>

#include "kernel/topology/tools/ToolTestSupport.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "topology/tools/QmTranslateUVCurvesIntoDomains.h"

using tooltest::ExpectNearDomain;
using tooltest::Faces;

TEST(QmTranslateUVCurvesIntoDomains, CurvesAWholePeriodAwayComeBack) {
  // On the cylinder (u period 360 degrees, domain [0, 360]), the lateral
  // face's first UV curve replaced by a line along u at v = 0.
  struct Case {
    const char* name;
    double u0, u1;
    double shift;
  };
  const Case cases[] = {
      {"a period beyond", 365.7, 417.3, -360.0},
      {"a period before", -57.3, -5.7, 360.0},
      {"centre outside, a sample point inside", 340.0, 400.0, 0.0},
      {"across the seam", 350.0, 370.0, 0.0},
      {"inside", 10.0, 20.0, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
    QmCoEdge* coEdge = Faces(*cylinder)[0]->GetLoop(0)->GetCoEdge(0);
    QmgCountedPtr<QmgCurve> line;
    ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(c.u0, 0, 0), QmgVector3d(c.u1, 0, 0), 2, &line), 0u);
    coEdge->SetUVCurve(line.Get());
    ASSERT_EQ(QmTrimmingTools::TranslateUVCurvesIntoDomains(*cylinder), 0u);
    QmgBox box;
    ASSERT_EQ(coEdge->GetUVCurve()->ComputeBox(nullptr, &box), 0u);
    EXPECT_NEAR(box.m_min.m_dX, c.u0 + c.shift, 1e-9);
    EXPECT_NEAR(box.m_max.m_dX, c.u1 + c.shift, 1e-9);
  }
  // Planes have no period: nothing moves.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  tooltest::MoveUVCurves(*Faces(*cube)[0], 1000.0, 0.0);
  const QmgDomain box = tooltest::UVCurvesBox(*Faces(*cube)[0]);
  EXPECT_EQ(QmTrimmingTools::TranslateUVCurvesIntoDomains(*cube), 0u);
  EXPECT_EQ(tooltest::UVCurvesBox(*Faces(*cube)[0]), box);
}

TEST(QmTranslateUVCurvesIntoDomains, SurfacesTakeTheirFacesDomains) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const std::vector<QmFace*> faces = Faces(*cube);
  // A face whose domain encloses its plane's: the plane is untouched.
  ASSERT_EQ(faces[1]->GetSurface()->SetDomain(QmgDomain(0, 0, 1, 1)), 0u);
  ASSERT_EQ(faces[1]->SetUVDomain(QmgDomain(-1, -1, 2, 2)), 0u);
  const QmgSurface* kept = faces[1]->GetSurface();
  ASSERT_EQ(QmTrimmingTools::TrimSurfacesToFaces(*cube, false), 0u);
  EXPECT_EQ(faces[1]->GetSurface(), kept);
  EXPECT_EQ(kept->GetDomain(), QmgDomain(0, 0, 1, 1));
  // The others (unbounded planes) take their faces' domains.
  for (size_t i = 0; i < faces.size(); ++i) {
    if (i == 1) continue;
    QmgDomain d;
    ExpectNearDomain(faces[i]->GetSurface()->GetDomain(), faces[i]->GetUVDomain(d), 1e-12);
    EXPECT_EQ(faces[i]->GetLoop(0)->GetSurface(), faces[i]->GetSurface());
  }
}
