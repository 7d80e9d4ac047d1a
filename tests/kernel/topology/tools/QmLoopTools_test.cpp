// Loop winding on closed surfaces and the removal of back-and-forth runs
// along closed edges.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"
#include "topology/tools/QmLoopBackCoEdges.h"
#include "topology/tools/QmLoopPeriodicWinding.h"

namespace {

QmgAxis2Placement Identity() { return SampleFrame(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), QmgVector3d(0, 1, 0)); }

QmCstPtr<QmgCurve> LineUV(double u0, double v0, double u1, double v1) {
  QmgCountedPtr<QmgCurve> curve;
  QmKGeomCreateLineCurve(QmgVector3d(u0, v0, 0), QmgVector3d(u1, v1, 0), 2, &curve);
  return QmCstPtr<QmgCurve>(curve.Get());
}

// A loop on the surface through the UV points, one straight co-edge per
// side (the last back to the first point unless open).
QmCstPtr<QmLoop> PolygonLoop(QmgSurface* surface, const std::vector<QmgVector2d>& points, bool close) {
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  const size_t sides = close ? points.size() : points.size() - 1;
  for (size_t i = 0; i < sides; ++i) {
    const QmgVector2d& a = points[i];
    const QmgVector2d& b = points[(i + 1) % points.size()];
    QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, nullptr, 1, nullptr));
    coEdge->SetUVCurve(LineUV(a.m_dX, a.m_dY, b.m_dX, b.m_dY).Get());
    loop->AddCoEdge(coEdge.Get());
  }
  loop->AttachToSurface(surface);
  return loop;
}

struct WindingCase {
  const char* name;
  std::vector<QmgVector2d> points;
  bool close;
  uint8_t winding;
};

uint8_t Winding(const QmLoop& loop, uint32_t expectedStatus = 0) {
  uint8_t winding = 0xFF;
  const double tolerance = 1e-6;
  EXPECT_EQ(QmKernelTools::ComputeLoopPeriodicWinding(&loop, &tolerance, &winding, nullptr, nullptr), expectedStatus);
  return winding;
}

TEST(ComputeLoopPeriodicWinding, OnCylinderAndTorus) {
  QmgCountedPtr<QmgSurface> cylinder;
  QmgCountedPtr<QmgSurface> torus;
  ASSERT_EQ(QmgCylinder::Create(Identity(), 1.0, &cylinder), 0u);
  ASSERT_EQ(QmgTorus::Create(Identity(), 3.0, 1.0, &torus), 0u);
  const QmgDomain c = cylinder->GetDomain();
  const QmgDomain t = torus->GetDomain();
  // The periods are the domains' widths (the parameters need not be
  // radians).
  const double cu = c.m_min.m_dX;
  const double cp = c.m_max.m_dX - c.m_min.m_dX;
  const double tu = t.m_min.m_dX;
  const double tv = t.m_min.m_dY;
  const double tpu = t.m_max.m_dX - t.m_min.m_dX;
  const double tpv = t.m_max.m_dY - t.m_min.m_dY;
  const double cs = cp / 20;  // a small step on the cylinder
  const double ts = tpu / 20;
  struct Table {
    QmgSurface* surface;
    WindingCase c;
  };
  const Table cases[] = {
      {cylinder.Get(), {"cylinder: once around", {{cu, 0.5}, {cu + cp, 0.5}}, false, 1}},
      {cylinder.Get(), {"cylinder: twice around", {{cu, 0.5}, {cu + 2 * cp, 0.5}}, false, 1}},
      {cylinder.Get(), {"cylinder: once around backwards", {{cu + cp, 0.5}, {cu, 0.5}}, false, 1}},
      {cylinder.Get(), {"cylinder: small patch", {{cu + cs, 0.2}, {cu + 2 * cs, 0.2}, {cu + 2 * cs, 0.8}, {cu + cs, 0.8}}, true, 0}},
      {cylinder.Get(), {"cylinder: patch across the seam", {{cu - cs, 0.2}, {cu + cs, 0.2}, {cu + cs, 0.8}, {cu - cs, 0.8}}, true, 0}},
      {cylinder.Get(),
       {"cylinder: helix once around in four steps",
        {{cu, 0}, {cu + cp / 4, 0.1}, {cu + cp / 2, 0.2}, {cu + 3 * cp / 4, 0.3}, {cu + cp, 0.4}},
        false,
        1}},
      {torus.Get(), {"torus: once around in u", {{tu, tv + ts}, {tu + tpu, tv + ts}}, false, 1}},
      {torus.Get(), {"torus: once around in v", {{tu + ts, tv}, {tu + ts, tv + tpv}}, false, 2}},
      {torus.Get(), {"torus: twice around in v", {{tu + ts, tv}, {tu + ts, tv + 2 * tpv}}, false, 2}},
      {torus.Get(), {"torus: once around in both", {{tu, tv}, {tu + tpu, tv + tpv}}, false, 3}},
      {torus.Get(), {"torus: small patch", {{tu + ts, tv + ts}, {tu + 2 * ts, tv + ts}, {tu + 2 * ts, tv + 2 * ts}, {tu + ts, tv + 2 * ts}}, true, 0}},
  };
  for (const Table& entry : cases) {
    const QmCstPtr<QmLoop> loop = PolygonLoop(entry.surface, entry.c.points, entry.c.close);
    EXPECT_EQ(Winding(*loop), entry.c.winding) << entry.c.name;
  }
}

TEST(ComputeLoopPeriodicWinding, ClosureOfTheCallerAndOfTheSurface) {
  QmgCountedPtr<QmgSurface> cylinder;
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgCylinder::Create(Identity(), 1.0, &cylinder), 0u);
  ASSERT_EQ(QmgPlane::Create(Identity(), &plane), 0u);
  const double cu = cylinder->GetDomain().m_min.m_dX;
  const double cp = cylinder->GetDomain().m_max.m_dX - cu;
  const QmCstPtr<QmLoop> around = PolygonLoop(cylinder.Get(), {{cu, 0.5}, {cu + cp, 0.5}}, false);
  uint8_t winding = 0xFF;
  const bool no = false;
  EXPECT_EQ(QmKernelTools::ComputeLoopPeriodicWinding(around.Get(), nullptr, &winding, &no, &no), 0u);
  EXPECT_EQ(winding, 0u);
  // A surface closed in neither direction is not walked.
  const QmCstPtr<QmLoop> flat = PolygonLoop(plane.Get(), {{0, 0}, {10, 0}}, false);
  EXPECT_EQ(Winding(*flat), 0u);
  EXPECT_EQ(QmKernelTools::ComputeLoopPeriodicWinding(around.Get(), nullptr, nullptr, nullptr, nullptr), 20u);
  EXPECT_EQ(QmKernelTools::ComputeLoopPeriodicWinding(nullptr, nullptr, &winding, nullptr, nullptr), 200u);
}

TEST(ComputeLoopPeriodicWinding, LoopsOfTheSampleBodies) {
  // The lateral face's loop goes round the bottom and back along the top:
  // no winding. The caps' circles see a plane.
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  EXPECT_EQ(Winding(*cylinder->GetFace(0, nullptr, nullptr)->GetLoop(0)), 0u);
  EXPECT_EQ(Winding(*cylinder->GetFace(1, nullptr, nullptr)->GetLoop(0)), 0u);
  // The torus' one loop runs both seams forth and back.
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  EXPECT_EQ(Winding(*torus->GetFace(0, nullptr, nullptr)->GetLoop(0)), 0u);
  // The point loops of the sphere sit at its poles, where the u lines
  // collapse; a point loop elsewhere is no pole.
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  QmFace* face = sphere->GetFace(0, nullptr, nullptr);
  EXPECT_EQ(Winding(*face->GetLoop(1)), QmKernelTools::kQmLoopWindsInU);
  EXPECT_EQ(Winding(*face->GetLoop(2)), QmKernelTools::kQmLoopWindsInU);
  QmCstPtr<QmVertex> equator(new QmUniqueVertex(QmgVector3d(1, 0, 0), 0.0));
  QmLoop* created = nullptr;
  ASSERT_EQ(QmLoop::CreateVertexLoop(equator.Get(), created), 0u);
  QmCstPtr<QmLoop> pointLoop(created);
  pointLoop->AttachToSurface(face->GetSurface());
  EXPECT_EQ(Winding(*pointLoop), 3u);
}

TEST(ComputeLoopPeriodicWinding, WalkOnTheEdgeCurveWithoutUVCurves) {
  // The bottom circle of the sample cylinder, its UV curve dropped: the
  // walk projects the 3D circle on the lateral surface.
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  QmFace* lateral = body->GetFace(0, nullptr, nullptr);
  QmCoEdge* bottom = lateral->GetLoop(0)->GetCoEdge(0);
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  QmCstPtr<QmCoEdge> coEdge(new QmCoEdge(1, nullptr, nullptr, 1, bottom->GetEdge()));
  loop->AddCoEdge(coEdge.Get());
  loop->AttachToSurface(lateral->GetSurface());
  EXPECT_EQ(Winding(*loop), QmKernelTools::kQmLoopWindsInU);
}

// ---- back-and-forth runs --------------------------------------------------------------

TEST(RemoveLoopBackCoEdges, PartnerFollowingDirectly) {
  QmCstPtr<QmVertex> vertex(new QmUniqueVertex(QmgVector3d(1, 0, 0), 0.0));
  QmCstPtr<QmVertex> other(new QmUniqueVertex(QmgVector3d(2, 0, 0), 0.0));
  QmCstPtr<QmEdge> closed(new QmEdge(vertex.Get(), vertex.Get(), nullptr, QmgInterval(), 0.0));
  QmCstPtr<QmEdge> open(new QmEdge(vertex.Get(), other.Get(), nullptr, QmgInterval(), 0.0));
  auto pair = [](QmEdge* edge) {
    QmCstPtr<QmCoEdge> a(new QmCoEdge(1, nullptr, nullptr, 1, edge));
    QmCstPtr<QmCoEdge> b(new QmCoEdge(0, nullptr, nullptr, 1, edge));
    a->SetNeighbour(b.Get());
    return std::vector<QmCstPtr<QmCoEdge>>{a, b};
  };
  auto loopOf = [](const std::vector<QmCstPtr<QmCoEdge>>& coEdges) {
    QmCstPtr<QmLoop> loop(new QmLoop(1));
    for (const QmCstPtr<QmCoEdge>& coEdge : coEdges) loop->AddCoEdge(coEdge.Get());
    return loop;
  };
  {
    // Only the closed edge's two co-edges: both go.
    const auto c = pair(closed.Get());
    QmCstPtr<QmLoop> loop = loopOf(c);
    EXPECT_EQ(QmKernelTools::RemoveLoopBackCoEdges(loop.Get()), 0u);
    EXPECT_EQ(loop->GetCoEdgeCount(), 0u);
    EXPECT_EQ(c[0]->GetLoop(), nullptr);
    EXPECT_EQ(c[0]->GetNextNeighbour(), c[1].Get());
  }
  {
    // The partner does not follow directly: all stay.
    const auto c = pair(closed.Get());
    QmCstPtr<QmCoEdge> between(new QmCoEdge(1, nullptr, nullptr, 1, open.Get()));
    QmCstPtr<QmCoEdge> after(new QmCoEdge(1, nullptr, nullptr, 1, open.Get()));
    QmCstPtr<QmLoop> loop = loopOf({c[0], between, c[1], after});
    EXPECT_EQ(QmKernelTools::RemoveLoopBackCoEdges(loop.Get()), 0u);
    EXPECT_EQ(loop->GetCoEdgeCount(), 4u);
  }
  {
    // An open edge run forth and back is no closed edge: it stays. Of the
    // closed edge's run inside a longer loop, the co-edge its partner
    // follows goes.
    const auto o = pair(open.Get());
    const auto c = pair(closed.Get());
    QmCstPtr<QmLoop> loop = loopOf({o[0], o[1], c[0], c[1]});
    EXPECT_EQ(QmKernelTools::RemoveLoopBackCoEdges(loop.Get()), 0u);
    ASSERT_EQ(loop->GetCoEdgeCount(), 3u);
    EXPECT_EQ(loop->GetCoEdge(0), o[0].Get());
    EXPECT_EQ(loop->GetCoEdge(1), o[1].Get());
    EXPECT_EQ(loop->GetCoEdge(2), c[1].Get());
  }
  EXPECT_EQ(QmKernelTools::RemoveLoopBackCoEdges(nullptr), 200u);
}

}  // namespace
