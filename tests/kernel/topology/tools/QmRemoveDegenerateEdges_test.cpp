// Degenerate edges at the poles of a sphere collapsed to vertices, and gaps
// between the parameter curves of planar loops closed at their middle.
#include <gtest/gtest.h>

#include <cmath>

#include "BrepRepairTestSupport.h"
#include "QmSampleBodies.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgPlane.h"
#include "topology/QmConnex.h"
#include "topology/QmShell.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmRemoveDegenerateEdges.h"
#include "topology/tools/QmToolStatus.h"

namespace {

using repairtest::CheckBody;
using repairtest::FacesOf;

// The sphere sample whose pole edges carry a 3D curve of 1e-7.
QmCstPtr<QmBrepData> SphereWithPoleCurves(std::vector<QmCoEdge*>& poleCoEdges) {
  QmCstPtr<QmBrepData> body(CreateSampleSphere());
  QmFace* face = FacesOf(*body).at(0);
  for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
    QmLoop* loop = face->GetLoop(l);
    if (!loop->IsVertexLoop()) continue;
    QmCoEdge* coEdge = loop->GetCoEdge(0);
    QmgVector3d p;
    coEdge->GetEdge()->GetStartVertex()->GetPoint(p);
    QmgCountedPtr<QmgCurve> tiny;
    EXPECT_EQ(0u, QmKGeomCreateLineCurve(p, p + QmgVector3d(1e-7, 0, 0), 3, &tiny));
    coEdge->GetEdge()->SetCurve(tiny.Get());
    poleCoEdges.push_back(coEdge);
  }
  EXPECT_EQ(2u, poleCoEdges.size());
  return body;
}

TEST(RemoveDegenerateEdges, PoleEdgesBecomeVertices) {
  std::vector<QmCoEdge*> poles;
  QmCstPtr<QmBrepData> body = SphereWithPoleCurves(poles);
  QmFace* face = FacesOf(*body).at(0);
  const std::vector<QmgVector3d> images = repairtest::UVCurveImages(*body);
  std::vector<QmCstPtr<QmVertex>> old;
  for (QmCoEdge* c : poles) old.emplace_back(c->GetEdge()->GetStartVertex());
  ASSERT_EQ(0u, QmKernelTools::RemoveDegenerateEdges(*body, 1e-6));
  // The point loops lost their co-edges. Each pole's point loop is a fan
  // of its own (no loop step or edge leads to the seam), so the seam keeps
  // the pole vertices.
  uint32_t coEdges = 0;
  for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) coEdges += face->GetLoop(l)->GetCoEdgeCount();
  EXPECT_EQ(2u, coEdges);
  QmCountedPtrArray<QmVertex> vertices;
  body->GetTopoContext()->CollectVertices(vertices, body.Get(), nullptr);
  ASSERT_EQ(2u, vertices.GetCount());
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) {
    EXPECT_TRUE(old[0].Get() == vertices.GetAt(i) || old[1].Get() == vertices.GetAt(i));
    QmgVector3d p;
    vertices.GetAt(i)->GetPoint(p);
    EXPECT_NEAR(1.0, std::fabs(p.m_dZ), 1e-12);
  }
  repairtest::ExpectSamePoints(images, repairtest::UVCurveImages(*body), 0.0, "sphere");
}

// The new vertex goes to the fans at the collapsed edge's vertices only.
// The north pole's co-edge moved into the seam loop (up the seam, the pole,
// down the seam) makes the seam's co-edges part of its fan; an edge of
// another face that shares the north vertex object without sharing an edge
// or a loop with the sphere, and the seam's south end (the south pole's
// point loop is a fan of its own), keep their vertices.
TEST(RemoveDegenerateEdges, OnlyTheFansOfTheEdgeGetTheNewVertex) {
  std::vector<QmCoEdge*> poles;
  QmCstPtr<QmBrepData> body = SphereWithPoleCurves(poles);
  QmFace* sphere = FacesOf(*body).at(0);
  QmLoop* seamLoop = sphere->GetLoop(0);
  ASSERT_EQ(2u, seamLoop->GetCoEdgeCount());
  QmCstPtr<QmCoEdge> northUse(poles[0]);
  QmCstPtr<QmEdge> seam(seamLoop->GetCoEdge(0)->GetEdge());
  QmCstPtr<QmVertex> north(seam->GetEndVertex());
  QmCstPtr<QmVertex> south(seam->GetStartVertex());
  if (northUse->GetEdge()->GetStartVertex() != north.Get()) std::swap(poles[0], poles[1]);
  northUse = poles[0];
  ASSERT_EQ(north.Get(), northUse->GetEdge()->GetStartVertex());
  northUse->GetLoop()->RemoveChild(northUse.Get());
  ASSERT_EQ(0u, body->InsertCoEdgeInLoop(seamLoop, northUse.Get(), 1));
  ASSERT_EQ(3u, seamLoop->GetCoEdgeCount());

  // A planar face beside the sphere whose one edge starts at the north pole.
  QmgVector3d p;
  north->GetPoint(p);
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(0u, QmgPlane::Create(QmgAxis2Placement(), &plane));
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(0u, QmKGeomCreateLineCurve(p, p + QmgVector3d(1, 0, 0), 3, &line));
  QmCstPtr<QmVertex> far(new QmUniqueVertex(p + QmgVector3d(1, 0, 0), 1e-7));
  QmCstPtr<QmEdge> edge(new QmEdge(north.Get(), far.Get(), line.Get(), line->GetInterval(), 0.0));
  QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, nullptr, 1, edge.Get()));
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  loop->AddCoEdge(coEdge.Get());
  QmCstPtr<QmFace> face(new QmFace(plane.Get(), 1, 0, QmgDomain(), 0.0));
  face->AddLoop(loop);
  ASSERT_EQ(0u, body->AddFaceToShell(face.Get(), 1, body->GetConnexArray().m_pData[0]->GetShell(0)));

  ASSERT_EQ(0u, QmKernelTools::RemoveDegenerateEdges(*body, 1e-6));
  EXPECT_EQ(nullptr, northUse->GetLoop());
  ASSERT_EQ(2u, seamLoop->GetCoEdgeCount());
  const QmVertex* collapsed = seam->GetEndVertex();
  EXPECT_NE(north.Get(), collapsed);
  ASSERT_NE(nullptr, collapsed);
  QmgVector3d q;
  collapsed->GetPoint(q);
  EXPECT_NEAR(1.0, q.m_dZ, 1e-12);
  EXPECT_EQ(south.Get(), seam->GetStartVertex());
  EXPECT_EQ(north.Get(), edge->GetStartVertex());
  EXPECT_EQ(far.Get(), edge->GetEndVertex());
}

TEST(RemoveDegenerateEdges, LongEdgesAndSharedContextsStay) {
  std::vector<QmCoEdge*> found;
  QmCstPtr<QmBrepData> body = SphereWithPoleCurves(found);
  const std::vector<QmCstPtr<QmCoEdge>> poles(found.begin(), found.end());
  // Longer than the tolerance: nothing collapses.
  ASSERT_EQ(0u, QmKernelTools::RemoveDegenerateEdges(*body, 1e-8));
  for (const QmCstPtr<QmCoEdge>& c : poles) EXPECT_NE(nullptr, c->GetLoop());
  QmBrepData* other = nullptr;
  QmCstPtr<QmFace> face(new QmFace(FacesOf(*body).at(0)->GetSurface(), 1, -1, QmgDomain(), 0.0));
  ASSERT_EQ(0u, CreateBrepDataFromFace(face.Get(), 1, body->GetTopoContext(), 0, other));
  QmCstPtr<QmBrepData> second(other);
  EXPECT_EQ(kQmToolRefused, QmKernelTools::RemoveDegenerateEdges(*body, 1e-6));
  for (const QmCstPtr<QmCoEdge>& c : poles) EXPECT_NE(nullptr, c->GetLoop());
}

QmgVector2d End(const QmCoEdge& c) {
  QmgVector2d p;
  EXPECT_EQ(0u, c.GetUVEndPoint(p));
  return p;
}
QmgVector2d Start(const QmCoEdge& c) {
  QmgVector2d p;
  EXPECT_EQ(0u, c.GetUVStartPoint(p));
  return p;
}

// The first co-edge of the face with a hole ends off by the gap; after the
// repair both curves end at the middle in each coordinate whose gap was
// wider than the tolerance.
TEST(CloseUVGapsOnPlanarFaces, GapsWiderThanTheToleranceCloseAtTheirMiddle) {
  struct Case {
    const char* name;
    double du, dv;
    bool closedU, closedV;
  };
  // Powers of two, so that the gaps are exact.
  const double tolerance = 1.0 / 1024;
  const Case cases[] = {
      {"GapInU", 1.0 / 64, 0.0, true, true},
      {"GapInUAndV", 1.0 / 64, -1.0 / 32, true, true},
      {"GapOfTheToleranceStays", tolerance, 0.0, false, true},
      {"UAndVJudgedApart", 1.0 / 64, 0.5 * tolerance, true, false},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
    QmLoop* loop = FacesOf(*body).at(0)->GetLoop(0);
    QmCoEdge* first = loop->GetCoEdge(0);
    QmCoEdge* second = loop->GetCoEdge(1);
    const QmgVector2d s = Start(*first), e = End(*first), joint = Start(*second);
    QmgCountedPtr<QmgCurve> off;
    const QmgVector3d a(s.m_dX, s.m_dY, 0), b(e.m_dX + c.du, e.m_dY + c.dv, 0);
    ASSERT_EQ(0u, QmKGeomCreateLineCurve(first->GetUVOrientation() == 1 ? a : b,
                                         first->GetUVOrientation() == 1 ? b : a, 2, &off));
    first->SetUVCurve(off.Get());
    ASSERT_EQ(0u, QmKernelTools::CloseUVGapsOnPlanarFaces(*body, tolerance));
    const QmgVector2d e1 = End(*first), s2 = Start(*second);
    const double mu = c.closedU ? joint.m_dX + 0.5 * c.du : joint.m_dX + c.du;
    const double mv = c.closedV ? joint.m_dY + 0.5 * c.dv : joint.m_dY + c.dv;
    EXPECT_NEAR(mu, e1.m_dX, 1e-12) << c.name;
    EXPECT_NEAR(mv, e1.m_dY, 1e-12) << c.name;
    EXPECT_NEAR(c.closedU ? mu : joint.m_dX, s2.m_dX, 1e-12) << c.name;
    EXPECT_NEAR(c.closedV ? mv : joint.m_dY, s2.m_dY, 1e-12) << c.name;
    // The far ends stay.
    EXPECT_NEAR(0.0, std::hypot(Start(*first).m_dX - s.m_dX, Start(*first).m_dY - s.m_dY), 1e-12) << c.name;
  }
}

// Faces that are not planar are left, and a planar loop without its
// parameter curves is refused.
TEST(CloseUVGapsOnPlanarFaces, OtherSurfacesStayAndMissingCurvesAreRefused) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  const std::vector<QmgVector3d> images = repairtest::UVCurveImages(*cylinder);
  ASSERT_EQ(0u, QmKernelTools::CloseUVGapsOnPlanarFaces(*cylinder, 0.0));
  repairtest::ExpectSamePoints(images, repairtest::UVCurveImages(*cylinder), 0.0, "cylinder");
  EXPECT_EQ(0u, CheckBody(*cylinder));
  QmCstPtr<QmBrepData> plate(CreateSampleFaceWithHole());
  FacesOf(*plate).at(0)->GetLoop(1)->GetCoEdge(2)->SetUVCurve(nullptr);
  EXPECT_EQ(kQmToolRefused, QmKernelTools::CloseUVGapsOnPlanarFaces(*plate, 0.0));
}

}  // namespace
