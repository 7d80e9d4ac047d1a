// UV domains of faces on planes and thin tori from their boundary curves,
// and the face geometry entry that offers faces to them.
#include <gtest/gtest.h>

#include <cmath>

#include "kernel/topology/tools/ToolTestSupport.h"
#include "qmkgeom/QmgTorus.h"
#include "qmkgeom/QmgTypeIds.h"
#include "topology/QmEdge.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/tools/QmTrimmedFaceUVDomain.h"

using tooltest::ExpectNearDomain;
using tooltest::Faces;

namespace {

// A face on a torus of the radii bounded by the minor circles at the two
// angles (degrees) around the axis, held with its topology.
struct TorusFace {
  TorusFace(double major, double minor, double from, double to) {
    QmgCountedPtr<QmgSurface> torus;
    EXPECT_EQ(QmgTorus::Create(QmgAxis2Placement(), major, minor, &torus), 0u);
    surface = torus;
    face = new QmFace(torus.Get(), 1, 0, QmgDomain(), 0.0);
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    for (double angle : {from, to}) {
      QmgCountedPtr<QmgCurve> circle;
      EXPECT_EQ(torus->GetIsoCurve(angle, 1e-9, true, &circle), 0u);
      QmCstPtr<QmEdge> edge(new QmEdge(nullptr, nullptr, circle.Get(), QmgInterval(), 0.0));
      loop->AddCoEdge(new QmCoEdge(1, nullptr, nullptr, 1, edge.Get()));
    }
    face->AddLoop(loop);
  }
  QmCstPtr<QmgSurface> surface;
  QmCstPtr<QmFace> face;
  QmCstPtr<QmTopoContext> context{new QmTopoContext()};
};

}  // namespace

TEST(QmTrimmedFaceUVDomain, PlaneDomainCoversUVCurvesAndEdgeBoxes) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmFace* bottom = Faces(*cube)[0];
  QmgDomain d;
  ASSERT_EQ(QmTrimmingTools::ComputePlaneFaceUVDomain(*bottom, d), 7u);
  ExpectNearDomain(d, QmgDomain(0.0, 0.0, 1.0, 1.0), 1e-12);
  // UV curves moved away: the edges still cover [0, 1]^2, the curves
  // [5, 6] x [0, 1].
  tooltest::MoveUVCurves(*bottom, 5.0, 0.0);
  ASSERT_EQ(QmTrimmingTools::ComputePlaneFaceUVDomain(*bottom, d), 7u);
  ExpectNearDomain(d, QmgDomain(0.0, 0.0, 6.0, 1.0), 1e-12);
  // A face with neither: the empty domain, still 7.
  QmCstPtr<QmFace> bare(new QmFace(bottom->GetSurface(), 1, 0, QmgDomain(), 0.0));
  ASSERT_EQ(QmTrimmingTools::ComputePlaneFaceUVDomain(*bare, d), 7u);
  EXPECT_TRUE(d.IsEmpty());
  // Not a plane.
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  EXPECT_EQ(QmTrimmingTools::ComputePlaneFaceUVDomain(*Faces(*cylinder)[0], d), 200u);
}

TEST(QmTrimmedFaceUVDomain, ThinTorusFaceGetsItsAngleRange) {
  TorusFace thin(10.0, 0.5, 10.0, 30.0);
  QmgDomain d;
  ASSERT_EQ(QmTrimmingTools::ComputeTorusFaceUVDomain(*thin.context, *thin.face, d), 7u);
  const QmgDomain s = thin.surface->GetDomain();
  EXPECT_LE(d.m_min.m_dX, 10.0);
  EXPECT_GE(d.m_max.m_dX, 30.0);
  EXPECT_GT(d.m_min.m_dX, 0.0);
  EXPECT_LT(d.m_max.m_dX, 45.0);
  EXPECT_EQ(d.m_min.m_dY, s.m_min.m_dY);
  EXPECT_EQ(d.m_max.m_dY, s.m_max.m_dY);
}

TEST(QmTrimmedFaceUVDomain, TorusFacesWithoutAnAnswer) {
  struct Case {
    const char* name;
    double major, minor, from, to;
    uint32_t status;
  };
  const Case cases[] = {
      {"minor radius over a tenth of the major", 3.0, 1.0, 10.0, 30.0, 0},
      {"box centred on the torus centre", 10.0, 0.5, 0.0, 180.0, 0},
      {"more than 45 degrees seen from the centre", 10.0, 0.5, 0.0, 100.0, 0},
      {"over a quarter turn after widening", 10.0, 0.5, 0.0, 85.0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TorusFace torus(c.major, c.minor, c.from, c.to);
    QmgDomain d;
    EXPECT_EQ(QmTrimmingTools::ComputeTorusFaceUVDomain(*torus.context, *torus.face, d), c.status);
  }
  // Not a torus.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmgDomain d;
  EXPECT_EQ(QmTrimmingTools::ComputeTorusFaceUVDomain(*cube->GetTopoContext(), *Faces(*cube)[0], d), 200u);
}

TEST(QmTrimmedFaceUVDomain, FaceGeometryEntryAnswersPlanesToriOffsetsAndBlends) {
  auto* entry = FaceGeometryServices().computeTrimmedDomain;
  ASSERT_NE(entry, nullptr);
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmgDomain d;
  EXPECT_EQ(entry(kQmgTypePlane, nullptr, *Faces(*cube)[0], d), kQmTrimmedDomainSet);
  TorusFace thin(10.0, 0.5, 10.0, 30.0);
  EXPECT_EQ(entry(kQmgTypeTorus, thin.context.Get(), *thin.face, d), kQmTrimmedDomainSet);
  EXPECT_EQ(entry(kQmgTypeTorus, nullptr, *thin.face, d), 200u);
  // The offset and blend kinds go to their own tools, which refuse a face
  // on a plane; other kinds are not available.
  EXPECT_EQ(entry(kQmgTypeOffsetSurface, cube->GetTopoContext(), *Faces(*cube)[0], d), 200u);
  EXPECT_EQ(entry(kQmgTypeBlendXt, cube->GetTopoContext(), *Faces(*cube)[0], d), 200u);
  EXPECT_EQ(entry(kQmgTypeSphere, cube->GetTopoContext(), *Faces(*cube)[0], d), kQmFaceGeometryNotAvailable);
}
