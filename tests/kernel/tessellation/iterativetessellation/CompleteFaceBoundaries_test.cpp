// Computed boundaries of faces without loops: a bounded plane gets four
// sides, a cone band with its apex at one end three with a seam, closed
// surfaces and faces with a real loop nothing, and a face with only a
// vertex loop is treated as a face without loops.
#include "tessellation/iterativetessellation/CompleteFaceBoundaries.h"

#include <cmath>

#include <gtest/gtest.h>

#include "IterativeTessTestSupport.h"
#include "QmSampleBodies.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgCone.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// Gives null unless the body has exactly one face, so a test never picks a face by chance out of
// several.
QmFace* OnlyFace(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  return faces.GetCount() == 1 ? faces[0] : nullptr;
}

// The UV start of a co-edge in its own direction.
QmgVector3d Start(const QmCoEdge& coEdge) {
  const QmgCurve* uv = coEdge.GetUVCurve();
  const QmgInterval range = uv->GetInterval();
  QmgVector3d p;
  // The UV curve may run against its co-edge. With a UV orientation of 0 the co-edge starts where
  // the curve ends, so the point is taken at m_dMax instead of m_dMin.
  uv->EvaluatePoint(coEdge.GetUVOrientation() != 0 ? range.m_dMin : range.m_dMax, &p);
  return p;
}

TEST(CompleteFaceBoundaries, ABoundedPlaneGetsFourSidesCounterClockwise) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  // The domain is what gives the plane sides to build: a plane left unbounded gets no loop, as
  // ClosedSurfacesAndRealLoopsAreLeftAlone checks.
  ASSERT_EQ(plane->SetDomain(QmgDomain(0.0, 0.0, 4.0, 3.0)), 0u);
  QmCstPtr<QmBrepData> body = itertest::BodyOnSurface(plane.Get());
  QmFace* face = OnlyFace(*body);
  ASSERT_NE(face, nullptr);
  ASSERT_EQ(CompleteFaceBoundaries(*body), 0u);
  ASSERT_EQ(face->GetNumberOfLoops(), 1u);
  const QmLoop& loop = *face->GetLoop(0);
  EXPECT_TRUE(loop.IsComputedLoop());
  EXPECT_EQ(loop.GetOrientation(), 1);
  ASSERT_EQ(loop.GetCoEdgeCount(), 4u);
  // Listed in loop order, so co-edge c must start at corner c: bottom from (0,0), right from
  // (4,0), top from (4,3), left from (0,3). A clockwise loop or another first side would fail
  // here.
  const double corners[4][2] = {{0, 0}, {4, 0}, {4, 3}, {0, 3}};
  for (uint32_t c = 0; c < 4; ++c) {
    const QmCoEdge& coEdge = *loop.GetCoEdge(c);
    ASSERT_NE(coEdge.GetEdge(), nullptr);
    EXPECT_EQ(coEdge.GetOrientation(), 1);
    // Comparing with every earlier co-edge shows that the four sides have four different edges, so
    // no two sides are joined as a seam.
    for (uint32_t d = 0; d < c; ++d) EXPECT_NE(coEdge.GetEdge(), loop.GetCoEdge(d)->GetEdge());
    const QmgVector3d p = Start(coEdge);
    EXPECT_NEAR(p.m_dX, corners[c][0], 1e-12) << c;
    EXPECT_NEAR(p.m_dY, corners[c][1], 1e-12) << c;
  }
  // A second call finds the loop and adds nothing.
  ASSERT_EQ(CompleteFaceBoundaries(*body), 0u);
  EXPECT_EQ(face->GetNumberOfLoops(), 1u);
}

TEST(CompleteFaceBoundaries, AConeBandFromItsApexGetsThreeSidesWithASeam) {
  QmgCountedPtr<QmgSurface> cone;
  ASSERT_EQ(QmgCone::Create(QmgAxis2Placement(), 1.0, 45.0, &cone), 0u);
  const QmgDomain whole = cone->GetDomain();
  const double apex = itertest::ConeApexParameter(*cone);
  ASSERT_TRUE(std::isfinite(apex));
  // With v starting at the apex, the bottom side shrinks to a single point. It gets no co-edge,
  // which leaves three sides instead of four.
  ASSERT_EQ(cone->SetDomain(QmgDomain(whole.m_min.m_dX, apex, whole.m_max.m_dX, 2.0)), 0u);
  QmCstPtr<QmBrepData> body = itertest::BodyOnSurface(cone.Get());
  QmFace* face = OnlyFace(*body);
  ASSERT_EQ(CompleteFaceBoundaries(*body), 0u);
  ASSERT_EQ(face->GetNumberOfLoops(), 1u);
  const QmLoop& loop = *face->GetLoop(0);
  ASSERT_EQ(loop.GetCoEdgeCount(), 3u);  // right, top, left
  const QmCoEdge& right = *loop.GetCoEdge(0);
  const QmCoEdge& left = *loop.GetCoEdge(2);
  EXPECT_EQ(right.GetOrientation(), 1);
  // Left and right are the same line on the cone, so they share one edge: right runs along it and
  // left runs back against it. The top circle keeps an edge of its own.
  EXPECT_EQ(left.GetOrientation(), 0);
  EXPECT_EQ(left.GetEdge(), right.GetEdge());
  EXPECT_NE(loop.GetCoEdge(1)->GetEdge(), right.GetEdge());
  // As there is no bottom side, the loop opens with the right one, at the corner (umax, apex).
  EXPECT_NEAR(Start(right).m_dX, whole.m_max.m_dX, 1e-12);
  EXPECT_NEAR(Start(right).m_dY, apex, 1e-12);
}

TEST(CompleteFaceBoundaries, ClosedSurfacesAndRealLoopsAreLeftAlone) {
  QmgCountedPtr<QmgSurface> sphere, torus, unbounded;
  ASSERT_EQ(QmgSphere::Create(QmgAxis2Placement(), 2.0, &sphere), 0u);
  ASSERT_EQ(QmgTorus::Create(QmgAxis2Placement(), 5.0, 1.0, &torus), 0u);
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &unbounded), 0u);
  // The unbounded plane is not closed, but it too must give status 0 and no loop.
  for (QmgSurface* s : {sphere.Get(), torus.Get(), unbounded.Get()}) {
    QmCstPtr<QmBrepData> body = itertest::BodyOnSurface(s);
    ASSERT_EQ(CompleteFaceBoundaries(*body), 0u);
    EXPECT_EQ(OnlyFace(*body)->GetNumberOfLoops(), 0u);
  }
  QmCstPtr<QmBrepData> holed(CreateSampleFaceWithHole());
  ASSERT_EQ(CompleteFaceBoundaries(*holed), 0u);
  // The sample face brings two loops of its own, and the count must stay at two.
  EXPECT_EQ(OnlyFace(*holed)->GetNumberOfLoops(), 2u);
}

TEST(CompleteFaceBoundaries, AFaceWithOnlyAVertexLoopGetsItsBoundary) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  ASSERT_EQ(plane->SetDomain(QmgDomain(0.0, 0.0, 1.0, 1.0)), 0u);
  QmCstPtr<QmBrepData> body = itertest::BodyOnSurface(plane.Get());
  QmFace* face = OnlyFace(*body);
  QmCstPtr<QmVertex> vertex(new QmUniqueVertex(QmgVector3d(0.5, 0.5, 0.0), 0.0));
  // Both ends are the same vertex, so the loop built from this edge is one point and bounds no
  // area.
  QmCstPtr<QmEdge> edge(new QmEdge(vertex.Get(), vertex.Get(), nullptr, QmgInterval(), 0.0));
  QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, nullptr, 1, edge.Get()));
  QmCstPtr<QmLoop> point(new QmLoop(1));
  point->AddCoEdge(coEdge.Get());
  face->AddLoop(point);
  // Confirms the setup: if this loop counted as a real one, the face would be left alone and the
  // checks below would test something else.
  ASSERT_TRUE(face->GetLoop(0)->IsVertexLoop());
  ASSERT_EQ(CompleteFaceBoundaries(*body), 0u);
  // The vertex loop is kept at index 0 and the computed boundary is added after it, at index 1.
  ASSERT_EQ(face->GetNumberOfLoops(), 2u);
  EXPECT_EQ(face->GetLoop(1)->GetCoEdgeCount(), 4u);
}

}  // namespace
