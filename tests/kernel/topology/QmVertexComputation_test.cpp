// The vertex pass (shared multiple vertices at the corners where co-edges
// meet) and the vertex tolerance repair of a co-edge.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "QmSampleBodies.h"
#include "TopoCoreTestSupport.h"
#include "qmkgeom/QmKGeomTrace.h"

namespace {

using topotest::ExpectNear;
using topotest::SquareBody;

// Every edge of the body without its vertices.
void StripVertices(QmBrepData& body) {
  // Edges are reached through the co-edges, so a shared edge is cleared more than once, which
  // changes nothing.
  for (uint32_t f = 0; f < body.CountFaces(); ++f) {
    QmFace* face = body.GetFace(f, nullptr, nullptr);
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      QmLoop* loop = face->GetLoop(l);
      for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
        QmEdge* edge = loop->GetCoEdge(k)->GetEdge();
        edge->SetStartVertex(nullptr);
        edge->SetEndVertex(nullptr);
      }
    }
  }
}

// Vertex -> the distinct edges that end at it.
std::map<QmVertex*, std::set<QmEdge*>> EdgesAtVertices(QmBrepData& body, bool& allEnds) {
  // The edges are kept in a set because an edge shared by two co-edges is met twice and must count
  // once. A missing end is not entered in the map; it only turns allEnds false.
  std::map<QmVertex*, std::set<QmEdge*>> out;
  allEnds = true;
  for (uint32_t f = 0; f < body.CountFaces(); ++f) {
    QmFace* face = body.GetFace(f, nullptr, nullptr);
    for (uint32_t l = 0; l < face->GetNumberOfLoops(); ++l) {
      QmLoop* loop = face->GetLoop(l);
      for (uint32_t k = 0; k < loop->GetCoEdgeCount(); ++k) {
        QmEdge* edge = loop->GetCoEdge(k)->GetEdge();
        if (edge->GetStartVertex() == nullptr || edge->GetEndVertex() == nullptr) allEnds = false;
        if (edge->GetStartVertex() != nullptr) out[edge->GetStartVertex()].insert(edge);
        if (edge->GetEndVertex() != nullptr) out[edge->GetEndVertex()].insert(edge);
      }
    }
  }
  return out;
}

TEST(VertexPass, SquareCornersBecomeSharedMultipleVertices) {
  SquareBody square;
  StripVertices(*square.body);
  EXPECT_EQ(square.body->ComputeVertices(), 0u);
  bool allEnds = false;
  const auto corners = EdgesAtVertices(*square.body, allEnds);
  EXPECT_TRUE(allEnds);
  ASSERT_EQ(corners.size(), 4u);
  // Corner i is the start of edge i and the end of the edge before it. For i = 0 that is edge (0 +
  // 3) % 4 = 3, which closes the square.
  const double expected[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    QmVertex* vertex = square.edges[i]->GetStartVertex();
    ASSERT_NE(vertex, nullptr);
    EXPECT_EQ(vertex->GetType(), 1000003u);
    EXPECT_EQ(square.edges[(i + 3) % 4]->GetEndVertex(), vertex);
    // Both co-edges give their 3D and UV ends.
    EXPECT_EQ(vertex->GetPoints().GetCount(), 4u);
    QmgVector3d point;
    ExpectNear(vertex->GetPoint(point), expected[i][0], expected[i][1], 0);
    // The four collected points coincide at the corner, so the radius around them is zero up to
    // rounding.
    EXPECT_NEAR(vertex->GetTolerance(), 0.0, 1e-9);
  }
}

// Each corner of a cube joins three edges, so 12 edges with 2 ends each give 24 ends on 8
// vertices.
TEST(VertexPass, CubeCornersAreSharedByThreeEdges) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  StripVertices(*cube);
  EXPECT_EQ(cube->ComputeVertices(), 0u);
  bool allEnds = false;
  const auto corners = EdgesAtVertices(*cube, allEnds);
  EXPECT_TRUE(allEnds);
  ASSERT_EQ(corners.size(), 8u);
  std::set<std::tuple<int, int, int>> seen;
  for (const auto& [vertex, edges] : corners) {
    EXPECT_EQ(vertex->GetType(), 1000003u);
    EXPECT_EQ(edges.size(), 3u);
    QmgVector3d p;
    vertex->GetPoint(p);
    // Rounding gives a key that can be compared exactly; the check that follows makes sure the
    // point really lies at the rounded position. Eight different keys then mean that no two
    // vertices landed on the same corner.
    const int x = static_cast<int>(std::lround(p.m_dX));
    const int y = static_cast<int>(std::lround(p.m_dY));
    const int z = static_cast<int>(std::lround(p.m_dZ));
    ExpectNear(p, x, y, z);
    seen.insert({x, y, z});
  }
  EXPECT_EQ(seen.size(), 8u);
  // The result passes the consistency check.
  EXPECT_EQ(cube->CheckConsistency(0, nullptr), 0u);
}

TEST(VertexPass, ExistingVerticesStayAsTheyAre) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  bool allEnds = false;
  const auto before = EdgesAtVertices(*cube, allEnds);
  // No edge end is empty here, so the pass has nothing to fill in. The maps compare vertices and
  // edges by address, which shows that the very same objects are still in place, not equal copies.
  EXPECT_EQ(cube->ComputeVertices(), 0u);
  const auto after = EdgesAtVertices(*cube, allEnds);
  EXPECT_EQ(before, after);
  // The sample's vertices are of the unique kind; a pass that rebuilt them would have left type
  // 1000003, as in the tests above.
  for (const auto& entry : after) EXPECT_EQ(entry.first->GetType(), 1000004u);
}

TEST(VertexPass, SeamCoEdgesShareTheirVertices) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  ASSERT_TRUE(cylinder);
  StripVertices(*cylinder);
  EXPECT_EQ(cylinder->ComputeVertices(), 0u);
  bool allEnds = false;
  const auto corners = EdgesAtVertices(*cylinder, allEnds);
  EXPECT_TRUE(allEnds);
  // One vertex on each circle, where the seam meets it.
  EXPECT_EQ(corners.size(), 2u);
  // The vertex count alone would not show whether the ends sit on the right edges, so the body is
  // checked as a whole too.
  EXPECT_EQ(cylinder->CheckConsistency(0, nullptr), 0u);
}

TEST(VertexPass, UnknownUVOrientationIsReported) {
  SquareBody square;
  StripVertices(*square.body);
  square.coEdges[1]->SetUVOrientation(2);
  // The pass returns the error but does not give up at the co-edge: what the 3D curve can supply
  // is still set.
  EXPECT_EQ(square.body->ComputeVertices(), 2u);
  // The 3D curve still gave the co-edge's edge its ends.
  EXPECT_NE(square.edges[1]->GetStartVertex(), nullptr);
  EXPECT_NE(square.edges[1]->GetEndVertex(), nullptr);
}

TEST(VertexPass, UniqueVertexAtTheCornerIsTakenUnchanged) {
  SquareBody square;
  QmVertex* corner = square.vertices[0].Get();
  // Only this one end is cleared. The previous edge still ends at the corner vertex, and that is
  // where the walk around the corner finds it.
  square.edges[0]->SetStartVertex(nullptr);
  EXPECT_EQ(square.body->ComputeVertices(), 0u);
  EXPECT_EQ(square.edges[0]->GetStartVertex(), corner);
  QmgVector3d point;
  ExpectNear(corner->GetPoint(point), 0, 0, 0);
  // Neither the position nor the tolerance moved, so no point of the curve was merged into the
  // vertex.
  EXPECT_EQ(corner->GetTolerance(), 0.0);
}

// A multiple vertex that was there before the pass and that the corner
// walk finds: the edge takes it, and it keeps its points.
TEST(VertexPass, MultipleVertexAtTheCornerIsTakenUnchanged) {
  SquareBody square;
  QmCstPtr<QmVertex> corner(new QmMultipleVertex());
  // The point lies 0.001 beside the true corner, so adding the curve's end to the vertex would
  // show up as a second point and a shifted centre.
  corner->GetPoints().Append({0.001, 0, 0});
  square.edges[3]->SetEndVertex(corner.Get());
  square.edges[0]->SetStartVertex(nullptr);
  EXPECT_EQ(square.body->ComputeVertices(), 0u);
  EXPECT_EQ(square.edges[0]->GetStartVertex(), corner.Get());
  ASSERT_EQ(corner->GetPoints().GetCount(), 1u);
  QmgVector3d point;
  ExpectNear(corner->GetPoint(point), 0.001, 0, 0);
  EXPECT_EQ(corner->GetTolerance(), 0.0);
}

TEST(VertexPass, CornerWalkStopsOnUnknownOrientation) {
  SquareBody square;
  StripVertices(*square.body);
  square.coEdges[3]->SetOrientation(2);
  // The trace total is a running count, so it is read before the call and only its growth is
  // compared.
  const uint64_t traces = QmKGeomTraceTotal();
  // To reach the neighbouring edge at this corner the walk has to pass co-edge 3, whose
  // orientation it cannot interpret. It then reports a trace and returns null instead of a guess.
  EXPECT_EQ(square.coEdges[0]->FindStartVertexAroundCorner(), nullptr);
  EXPECT_GT(QmKGeomTraceTotal(), traces);
  // The point then goes to a new multiple vertex.
  EXPECT_EQ(square.coEdges[0]->AddPointToStartVertex({0, 0, 0}), 0u);
  ASSERT_NE(square.edges[0]->GetStartVertex(), nullptr);
  EXPECT_EQ(square.edges[0]->GetStartVertex()->GetPoints().GetCount(), 1u);
}

// One run of the repair: the minimum handed in, the expected return value and the expected
// tolerance of the start vertex afterwards.
struct FixCase {
  double minimum;
  uint32_t result;
  double tolerance;
};

TEST(VertexToleranceRepair, UniqueVertexIsWidenedWhenTooFar) {
  // The vertex is moved 0.02 away from the curve's start. With a minimum of 0.01 that is too far,
  // so the call returns 7 and the tolerance becomes 0.022, a little more than the distance. With a
  // minimum of 0.05 the distance is covered, so the result is 0 and the tolerance stays 0.
  for (const FixCase& c : {FixCase{0.01, 7, 0.022}, FixCase{0.05, 0, 0.0}}) {
    SquareBody square;
    static_cast<QmUniqueVertex*>(square.vertices[0].Get())->SetPoint({-0.02, 0, 0});
    EXPECT_EQ(square.coEdges[0]->FixVertexTolerances(c.minimum), c.result);
    EXPECT_NEAR(square.vertices[0]->GetTolerance(), c.tolerance, 1e-12);
    // The other end of the edge lies on its vertex and must not be widened along with the first.
    EXPECT_EQ(square.vertices[1]->GetTolerance(), 0.0);
  }
}

TEST(VertexToleranceRepair, MultipleVertexTakesTheCurveEnd) {
  SquareBody square;
  QmCstPtr<QmVertex> multiple(new QmMultipleVertex);
  // The tolerance of a multiple vertex follows from its points, so the repair adds the curve's
  // ends to it where a unique vertex would get a larger number.
  multiple->GetPoints().Append({-0.02, 0, 0});
  square.edges[0]->SetStartVertex(multiple.Get());
  EXPECT_EQ(square.coEdges[0]->FixVertexTolerances(0.01), 7u);
  // The 3D end, then the UV end (the tolerance used is the one before).
  EXPECT_EQ(multiple->GetPoints().GetCount(), 3u);
  // The points are now x = -0.02, 0 and 0. The box centre is at -0.01, and the farthest point is
  // 0.01 away from it.
  EXPECT_NEAR(multiple->GetTolerance(), 0.01, 1e-12);
}

}  // namespace
