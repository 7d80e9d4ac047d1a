// The boundary of a face triangulated on its own, handed back to the
// refinement mesh: each edge's points matched to the face's boundary
// vertices, with the vertices the triangulation inserted on a split
// boundary constraint between them, in the edge's own order, and the
// other side's parameters of an inserted vertex projected onto its
// surface.
#include "tessellation/delaunay2/ExportBoundaryToRefinement.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "qmkgeom/QmgPlane.h"

using namespace qmdelaunay;

namespace {

// A constraint from a (0, 0) to b (4, 0), crossed by the constraint from
// c (2, -1) to d (2, 1): the triangulation splits a-b at (2, 0). Each
// point's 3D position equals its parameters (z = 0).
struct SplitEdge {
  DelaunayMesh mesh;
  DelaunayVertex *a, *b;
  SplitEdge() {
    a = mesh.NewVertex(0, 0, 0, 0, 0, 0);
    b = mesh.NewVertex(4, 0, 4, 0, 0, 3);
    mesh.NewVertex(2, -1, 2, -1, 0, 6);
    mesh.NewVertex(2, 1, 2, 1, 0, 9);
    EXPECT_EQ(mesh.TriangulateVertices(), 0);
    EXPECT_EQ(mesh.InsertConstraintSegment(1, 2, nullptr, nullptr), 0);
    EXPECT_EQ(mesh.InsertConstraintSegment(3, 4, nullptr, nullptr), 0);
  }
};

TEST(ExportBoundaryToRefinement, InsertedBoundaryVerticesComeBackBetweenTheMatchedPoints) {
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  // The refinement's pool: the edge's two points (a little off, within
  // the matching distance) and a point no vertex matches.
  const std::vector<float> pool = {0.0f, 1e-4f, 0.0f, 4.0f, 0.0f, 0.0f, 9.0f, 9.0f, 0.0f};
  const struct {
    const char* what;
    bool forward;
    uint32_t lastPoint;  // the edge's end point in the pool
    int status;
  } cases[] = {
      {"walked forward", true, 3, 0},
      {"walked backward", false, 3, 0},
      {"an edge point without a boundary vertex", true, 6, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SplitEdge m;
    int thisSide = 0, otherSide = 0;
    RefinementEdgeTessellation edge;
    edge.m_points = {0, c.lastPoint};
    edge.AddSide(&thisSide, plane.Get()).m_uv = {QmgVector2d(0, 0), QmgVector2d(4, 0)};
    edge.AddSide(&otherSide, plane.Get()).m_uv = {QmgVector2d(0, 0), QmgVector2d(4, 0)};
    RefinementFaceInput face;
    face.m_pSurface = plane.Get();
    face.m_loops.push_back({RefinementCoEdgeUse{&edge, &thisSide, c.forward}});
    // The face's loop vertices in the order its loop runs.
    const std::vector<DelaunayVertex*> loop = c.forward ? std::vector<DelaunayVertex*>{m.a, m.b}
                                                        : std::vector<DelaunayVertex*>{m.b, m.a};
    RefinementBoundaryExport out;
    EXPECT_EQ(ExportBoundaryToRefinement(m.mesh, loop, face, pool.data(), uint32_t(pool.size()), 1e-3, out),
              c.status);
    if (c.status != 0) {
      EXPECT_TRUE(out.m_edges.empty());
      continue;
    }
    ASSERT_EQ(out.m_edges.count(&edge), 1u);
    const RefinementBoundaryPolyline& r = out.m_edges.at(&edge);
    ASSERT_EQ(r.m_points.size(), 3u);
    EXPECT_EQ(r.m_points.front(), 0u);
    EXPECT_EQ(r.m_points.back(), 3u);
    EXPECT_EQ(r.m_inserted, (std::vector<uint8_t>{0, 1, 0}));
    ASSERT_EQ(r.m_firstSide.size(), 3u);
    ASSERT_EQ(r.m_secondSide.size(), 3u);
    // This face's parameters of the inserted vertex, and its projection
    // onto the other side's surface.
    EXPECT_NEAR(r.m_firstSide[1].m_dX, 2.0, 1e-9);
    EXPECT_NEAR(r.m_firstSide[1].m_dY, 0.0, 1e-9);
    EXPECT_NEAR(r.m_secondSide[1].m_dX, 2.0, 1e-6);
    EXPECT_NEAR(r.m_secondSide[1].m_dY, 0.0, 1e-6);
    EXPECT_EQ(r.m_secondSide[2].m_dX, 4.0);
    // The matched vertices map to the edge's points.
    EXPECT_EQ(out.m_pointMap.at(0u), 0u);
    EXPECT_EQ(out.m_pointMap.at(3u), 3u);
  }
}

TEST(ExportBoundaryToRefinement, AnUnsplitEdgeComesBackAsItWasAndBadInputGivesAStatus) {
  DelaunayMesh mesh;
  DelaunayVertex* a = mesh.NewVertex(0, 0, 0, 0, 0, 0);
  DelaunayVertex* b = mesh.NewVertex(4, 0, 4, 0, 0, 3);
  mesh.NewVertex(2, 2, 2, 2, 0, 6);
  ASSERT_EQ(mesh.TriangulateVertices(), 0);
  ASSERT_EQ(mesh.InsertConstraintSegment(1, 2, nullptr, nullptr), 0);
  const std::vector<float> pool = {0, 0, 0, 4, 0, 0};
  int side = 0;
  RefinementEdgeTessellation edge;
  edge.m_points = {0, 3};
  edge.AddSide(&side, nullptr).m_uv = {QmgVector2d(0, 0), QmgVector2d(4, 0)};
  RefinementFaceInput face;
  face.m_loops.push_back({RefinementCoEdgeUse{&edge, &side, true}});
  RefinementBoundaryExport out;
  ASSERT_EQ(ExportBoundaryToRefinement(mesh, {a, b}, face, pool.data(), 6, 1e-3, out), 0);
  const RefinementBoundaryPolyline& r = out.m_edges.at(&edge);
  EXPECT_EQ(r.m_points, (std::vector<uint32_t>{0, 3}));
  EXPECT_EQ(r.m_inserted, (std::vector<uint8_t>{0, 0}));
  EXPECT_TRUE(r.m_secondSide.empty());
  // An edge point past the pool, a missing pool, a missing edge.
  RefinementBoundaryExport bad;
  edge.m_points = {0, 6};
  EXPECT_EQ(ExportBoundaryToRefinement(mesh, {a, b}, face, pool.data(), 6, 1e-3, bad), 200);
  EXPECT_EQ(ExportBoundaryToRefinement(mesh, {a, b}, face, nullptr, 0, 1e-3, bad), 200);
  face.m_loops[0][0].m_pEdge = nullptr;
  EXPECT_EQ(ExportBoundaryToRefinement(mesh, {a, b}, face, pool.data(), 6, 1e-3, bad), 200);
}

}  // namespace
