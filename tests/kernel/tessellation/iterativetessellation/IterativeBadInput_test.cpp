// Bad input to the iterative tessellator: requests that are not finite,
// loops that do not close or that cross, faces without anything to mesh,
// tolerances far below the body's size. Each gives a status (per face where
// a face is at fault) and the call stays bounded.
#include <chrono>
#include <cmath>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "../tessellationi/TessellatorTestSupport.h"
#include "IterativeTessTestSupport.h"
#include "kernel/topology/TopoCoreTestSupport.h"
#include "tessellation/iterativetessellation/IterativeFaceTessellation.h"
#include "tessellation/iterativetessellation/TessellateBodyIterative.h"
#include "tessellation/iterativetessellation/iterativetess_triangle/IterativeFaceMesh.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmLoop.h"
#include "topology/QmVertex.h"

namespace {

using itertest::Tessellate;

TEST(IterativeBadInput, RequestsThatAreNotFinitePositiveAreRefused) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double chord, angle;
  } cases[] = {{nan, 40.0}, {0.0, 40.0}, {-1.0, 40.0}, {inf, 40.0}, {0.01, nan}, {0.01, 0.0}, {0.01, -5.0}};
  for (const auto& c : cases) {
    const itertest::Run r = Tessellate(*cube, c.chord, c.angle);
    EXPECT_EQ(r.status, 20u) << c.chord << " " << c.angle;
    EXPECT_EQ(r.faces->GetCount(), 0u);
    EXPECT_EQ(r.pool->GetCoordinates()->GetCount(), 0u);
  }
}

TEST(IterativeBadInput, AnOpenLoopFailsItsFaceOnly) {
  topotest::CaughtDebugStatistics caught;
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmTArray<QmFace*> faces;
  cube->GetFaces(faces, nullptr);
  QmLoop* loop = faces[0]->GetLoop(0);
  ASSERT_NE(loop, nullptr);
  // The loop loses its last co-edge: three sides of a square.
  QmCstPtr<QmCoEdge> kept(loop->GetCoEdge(3));
  loop->RemoveChild(kept.Get());
  ASSERT_EQ(loop->GetCoEdgeCount(), 3u);
  const itertest::Run r = Tessellate(*cube, 0.01, 40.0);
  ASSERT_EQ(r.status, 0u);
  EXPECT_EQ(r.faceStatus[0], kIterativeFaceOpenBoundary);
  EXPECT_EQ(r.faces->GetAt(0), nullptr);
  EXPECT_NE(topotest::g_printed.find("QMKERNEL_TESS_ITERATIVE_FACE_FAILURE"), std::string::npos);
  for (uint32_t i = 1; i < r.faceStatus.GetCount(); ++i) EXPECT_EQ(r.faceStatus[i], 0u) << i;
}

TEST(IterativeBadInput, AHoleCrossingTheOuterLoopFailsTheFace) {
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  QmTArray<QmFace*> faces;
  body->GetFaces(faces, nullptr);
  ASSERT_EQ(faces[0]->GetNumberOfLoops(), 2u);
  // One corner of the hole moves out through the outer square.
  QmCoEdge* coEdge = faces[0]->GetLoop(1)->GetCoEdge(0);
  auto* vertex = dynamic_cast<QmUniqueVertex*>(coEdge->GetEdge()->GetStartVertex());
  ASSERT_NE(vertex, nullptr);
  vertex->SetPoint(QmgVector3d(6.0, 2.0, 0.0));
  const itertest::Run r = Tessellate(*body, 0.01, 40.0);
  ASSERT_EQ(r.status, 0u);
  EXPECT_EQ(r.faceStatus[0], kIterativeFaceCrossingLoops);
}

TEST(IterativeBadInput, AFaceWithoutLoopsOnAnUnboundedPlaneIsEmpty) {
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  QmTArray<QmFace*> faces;
  body->GetFaces(faces, nullptr);
  faces[0]->SetLoopCount(0);
  const itertest::Run r = Tessellate(*body, 0.01, 40.0);
  ASSERT_EQ(r.status, 0u);
  EXPECT_EQ(r.faceStatus[0], kIterativeFaceEmpty);
}

TEST(IterativeBadInput, ATinyChordHeightStaysWithinTheBounds) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  const auto start = std::chrono::steady_clock::now();
  const itertest::Run r = Tessellate(*cylinder, 1e-6, 40.0);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  ASSERT_EQ(r.status, 0u);
  // Every edge at most kIterativeMaxEdgePoints points, every face at most
  // kIterativeMaxFacePoints vertices: the pool is bounded by their sum.
  const uint32_t points = r.pool->GetCoordinates()->GetCount() / 3;
  EXPECT_LE(points, 3 * kIterativeMaxEdgePoints + 3 * kIterativeMaxFacePoints);
  EXPECT_LT(seconds, 60.0);
}

// A chord height whose mesh the face's point cap cannot hold: the point
// insertion stops at the cap and the face keeps the mesh made so far,
// closed, with every triangle facing out of the sphere, and the request is
// reported as not met.
TEST(IterativeBadInput, AFaceStoppedByItsPointCapKeepsItsMesh) {
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  const itertest::Run r = Tessellate(*sphere, 1e-5, 40.0);
  ASSERT_EQ(r.status, kIterativeBodyShortOfChord);
  ASSERT_EQ(r.faceStatus.GetCount(), r.faces->GetCount());
  for (uint32_t i = 0; i < r.faceStatus.GetCount(); ++i) EXPECT_EQ(r.faceStatus[i], 0u) << "face " << i;
  const uint32_t floats = r.pool->GetCoordinates()->GetCount();
  // The sphere's centre: the middle of its points' box.
  QmgBox box;
  for (uint32_t i = 0; i + 2 < floats; i += 3) box.Extend(r.Point(i));
  ASSERT_TRUE(box.IsValid());
  const QmgVector3d centre = (box.m_min + box.m_max) * 0.5;
  uint32_t triangles = 0, bad = 0, inward = 0;
  for (uint32_t f = 0; f < r.faces->GetCount(); ++f) {
    const QmSolidFaceTessData* face = r.Face(f);
    ASSERT_NE(face, nullptr) << "face " << f;
    for (uint32_t t = 0; t < face->m_aTriangles.GetCount(); ++t, ++triangles) {
      const QmFaceTriangle& tri = face->m_aTriangles[t];
      uint32_t idx[3];
      for (int k = 0; k < 3; ++k) idx[k] = tri.m_aVertices[k].m_uiPoint;
      if (idx[0] == idx[1] || idx[1] == idx[2] || idx[0] == idx[2] || idx[0] + 2 >= floats ||
          idx[1] + 2 >= floats || idx[2] + 2 >= floats) {
        ++bad;
        continue;
      }
      const QmgVector3d P[3] = {r.Point(idx[0]), r.Point(idx[1]), r.Point(idx[2])};
      const QmgVector3d n = (P[1] - P[0]).Cross(P[2] - P[0]);
      if (!(n.SquaredLength() > 0.0)) ++bad;
      else if (n.Dot((P[0] + P[1] + P[2]) * (1.0 / 3.0) - centre) < 0.0) ++inward;
    }
  }
  // Far more triangles than any ordinary request gives the sphere.
  EXPECT_GT(triangles, 100000u);
  EXPECT_EQ(bad, 0u);
  EXPECT_EQ(inward, 0u);
  uint32_t open = 0;
  const auto edges = itertest::DirectedEdges(r);
  for (const auto& [edge, count] : edges) {
    const auto back = edges.find({edge.second, edge.first});
    if (count != 1 || back == edges.end() || back->second != 1) ++open;
  }
  EXPECT_EQ(open, 0u);
}

TEST(IterativeFaceMeshTest, ConstraintsAreKeptAndCrossingOnesRefused) {
  auto vertex = [](double x, double y, uint32_t point) {
    IterativeMeshVertex v;
    v.x = v.u = x, v.y = v.v = y, v.point = point;
    return v;
  };
  {
    // A square with a square hole: the ring is inside, the hole not.
    IterativeFaceMesh mesh;
    mesh.Start(0, 0, 4, 4);
    const double pts[8][2] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {1, 1}, {1, 3}, {3, 3}, {3, 1}};
    int ids[8];
    for (int i = 0; i < 8; ++i) ids[i] = mesh.AddVertex(vertex(pts[i][0], pts[i][1], static_cast<uint32_t>(i)));
    for (int i = 0; i < 4; ++i) {
      ASSERT_EQ(mesh.ForceSegment(ids[i], ids[(i + 1) % 4]), 0);
      ASSERT_EQ(mesh.ForceSegment(ids[4 + i], ids[4 + (i + 1) % 4]), 0);
    }
    EXPECT_EQ(mesh.ClassifyInside(), 8u);
    EXPECT_TRUE(mesh.CheckLinks());
    double area = 0.0;
    for (const IterativeMeshTriangle& t : mesh.Triangles()) {
      if (!t.alive || !t.inside) continue;
      const auto& a = mesh.Vertices()[static_cast<size_t>(t.v[0])];
      const auto& b = mesh.Vertices()[static_cast<size_t>(t.v[1])];
      const auto& c = mesh.Vertices()[static_cast<size_t>(t.v[2])];
      area += 0.5 * ((b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x));
    }
    EXPECT_NEAR(area, 12.0, 1e-12);
    // Points go into the ring only, never into the hole.
    mesh.NextPass();
    EXPECT_GE(mesh.InsertInside(vertex(0.5, 2.0, 8), -1), 0);
    mesh.NextPass();
    EXPECT_LT(mesh.InsertInside(vertex(2.0, 2.0, 9), -1), 0);
    EXPECT_TRUE(mesh.CheckLinks());
  }
  {
    // A bow tie: its second diagonal crosses the first.
    IterativeFaceMesh mesh;
    mesh.Start(0, 0, 1, 1);
    const int a = mesh.AddVertex(vertex(0, 0, 0)), b = mesh.AddVertex(vertex(1, 1, 1)),
              c = mesh.AddVertex(vertex(1, 0, 2)), d = mesh.AddVertex(vertex(0, 1, 3));
    ASSERT_EQ(mesh.ForceSegment(a, b), 0);
    EXPECT_EQ(mesh.ForceSegment(c, d), -1);
    EXPECT_TRUE(mesh.CheckLinks());
  }
  {
    // Points that are not finite are refused.
    IterativeFaceMesh mesh;
    mesh.Start(0, 0, 1, 1);
    EXPECT_EQ(mesh.AddVertex(vertex(std::nan(""), 0.5, 0)), -1);
  }
}

}  // namespace

#include "representation/QmBrepModel.h"
#include "representation/QmTessellationRequest.h"
#include "tessellation/Qm3DTessData.h"

namespace {

// The B-rep model's tessellation takes the iterative road for flag 0x80
// and for 0x1000, and the computed tessellation holds the faces' triangles.
TEST(IterativeDispatch, TheModelTessellatesThroughTheIterativeTessellator) {
  for (const uint32_t flags : {0x80u, 0x1000u}) {
    QmBrepModel* raw = nullptr;
    ASSERT_EQ(QmBrepModel::Create(CreateSampleCylinder(), 0, raw), 0u);
    QmCstPtr<QmBrepModel> model(raw);
    QmTessellationRequest request;
    request.m_oParameters.m_uiFlags = flags;
    request.m_oParameters.m_dChordHeight = 0.01;
    ASSERT_EQ(model->TessellateBody(request, nullptr), 0u) << flags;
    const QmBaseTessData* tess = model->GetTessellation();
    ASSERT_NE(tess, nullptr) << flags;
    EXPECT_EQ(tess->GetNumberOfFaces(), 3u) << flags;
    EXPECT_GT(tess->GetNumberOfTriangles(), 20u) << flags;
    EXPECT_EQ(request.m_oParameters.m_uiFaceSkipStatus, 0u) << flags;
  }
}

}  // namespace
