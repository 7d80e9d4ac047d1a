// The loop code's reading of the boundary points a refinement publishes:
// each co-edge finds its own array (the array tied to it, or, where none
// is tied, the two co-edges of a seam the first and second array of their
// edge), and a co-edge without one, or a loop read while nothing is
// published, gets 200 and no points.
#include "tessellation/tessproject/QmRefinementCoEdgePoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "tessellation/QmRefinementContext.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"

namespace {

// The first loop of the body that runs along one edge twice (a seam).
const QmLoop* SeamLoop(const QmBrepData& body) {
  const QmShell* shell = body.GetConnexArray().m_pData[0]->GetShell(0);
  for (uint32_t f = 0; f < shell->GetNumberOfFaces(); ++f)
    for (uint32_t l = 0; l < shell->GetFace(f)->GetNumberOfLoops(); ++l) {
      const QmLoop* loop = shell->GetFace(f)->GetLoop(l);
      std::map<const QmEdge*, int> uses;
      for (uint32_t i = 0; i < loop->GetCoEdgeCount(); ++i)
        if (++uses[loop->GetCoEdge(i)->GetEdge()] == 2) return loop;
    }
  return nullptr;
}

// For every co-edge of the loop, in loop order, an array under its edge
// whose points carry the co-edge's index as their curve parameter; the
// co-edge at skip gets none.
QmRefinementBoundaryPointMap MarkedMap(const QmLoop& loop, int skip) {
  QmRefinementBoundaryPointMap map;
  for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
    if (static_cast<int>(i) == skip) continue;
    std::vector<QmRefinementBoundaryPoint> points(3);
    for (size_t j = 0; j < points.size(); ++j) {
      points[j].m_dT = i;
      points[j].m_oPoint = QmgVector3d(i, j, 0.0);
      points[j].m_uiPoint = 7;  // the refinement's own index, not the reader's
      points[j].m_oUV = QmgVector2d(0.5 * j, i);
    }
    map[loop.GetCoEdge(i)->GetEdge()].push_back(QmRefinementCoEdgeBoundary{nullptr, points});
  }
  return map;
}

TEST(QmRefinementCoEdgePoints, EachCoEdgeTakesItsOwnArray) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  const QmLoop* loop = SeamLoop(*body);
  ASSERT_NE(loop, nullptr);
  const uint32_t n = loop->GetCoEdgeCount();
  QmOwnedEdgeTessPoints out;
  AppendEdgeTessPoint(out, QmEdgeTessPoint());
  // Nothing published.
  EXPECT_FALSE(IsRefinementBoundaryPublished());
  EXPECT_EQ(CopyRefinementCoEdgePoints(*loop, 0, out), 200u);
  EXPECT_EQ(out.m_uiCount, 0u);
  // skip: the co-edge left without an array (-1: none).
  for (int skip = -1; skip < static_cast<int>(n); ++skip) {
    SCOPED_TRACE(skip);
    QmRefinementBoundaryPointMap map = MarkedMap(*loop, skip);
    const QmRefinementBoundaryScope scope(&map);
    EXPECT_TRUE(IsRefinementBoundaryPublished());
    for (uint32_t i = 0; i < n; ++i) {
      // Missing: the edge holds fewer arrays than the loop's co-edges on
      // it up to this one (a seam whose one array is taken by its first
      // co-edge leaves the second without).
      const QmEdge* edge = loop->GetCoEdge(i)->GetEdge();
      const auto found = map.find(edge);
      const size_t arrays = found == map.end() ? 0 : found->second.size();
      size_t before = 0;
      for (uint32_t k = 0; k < i; ++k) before += loop->GetCoEdge(k)->GetEdge() == edge ? 1 : 0;
      const bool missing = before >= arrays;
      const uint32_t status = CopyRefinementCoEdgePoints(*loop, i, out);
      if (missing) {
        EXPECT_EQ(status, 200u) << i;
        EXPECT_EQ(out.m_uiCount, 0u);
        continue;
      }
      ASSERT_EQ(status, 0u) << i;
      ASSERT_EQ(out.m_uiCount, 3u);
      // The skipped seam co-edge leaves the other one the edge's only
      // array, which it takes when it comes first.
      const double owner = found->second[before].m_aPoints[0].m_dT;
      for (uint32_t j = 0; j < 3; ++j) {
        EXPECT_EQ(out[j].m_dParameter, owner);
        EXPECT_EQ(out[j].m_oPoint.m_dY, j);
        EXPECT_EQ(out[j].m_oUV.m_dX, 0.5 * j);
        EXPECT_EQ(out[j].m_uiPoolIndex, kQmNoPoolIndex);
      }
      if (skip < 0) {
        EXPECT_EQ(owner, i);
      }
    }
    EXPECT_EQ(CopyRefinementCoEdgePoints(*loop, n, out), 200u);
  }
  EXPECT_FALSE(IsRefinementBoundaryPublished());
}

// Arrays tied to their co-edges are found whatever their order under the
// edge: a face holding an edge in two of its loops publishes the first
// loop's array first, and counting co-edges within the second loop alone
// would hand its co-edge that array. Here every edge's arrays stand in
// reverse order, and an array tied to a co-edge of another loop comes
// first, as it would for such a face.
TEST(QmRefinementCoEdgePoints, TiedArraysFollowTheirCoEdge) {
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  const QmLoop* loop = SeamLoop(*body);
  ASSERT_NE(loop, nullptr);
  QmCstPtr<QmCoEdge> foreign(new QmCoEdge);  // a co-edge of no loop read here
  QmRefinementBoundaryPointMap map;
  const uint32_t n = loop->GetCoEdgeCount();
  for (uint32_t i = 0; i < n; ++i) {
    std::vector<QmRefinementBoundaryPoint> points(2);
    for (QmRefinementBoundaryPoint& p : points) p.m_dT = i;
    auto& arrays = map[loop->GetCoEdge(i)->GetEdge()];
    arrays.insert(arrays.begin(), QmRefinementCoEdgeBoundary{loop->GetCoEdge(i), points});
  }
  for (auto& [edge, arrays] : map) {
    std::vector<QmRefinementBoundaryPoint> other(2);
    for (QmRefinementBoundaryPoint& p : other) p.m_dT = -1.0;
    arrays.insert(arrays.begin(), QmRefinementCoEdgeBoundary{foreign.Get(), other});
  }
  const QmRefinementBoundaryScope scope(&map);
  QmOwnedEdgeTessPoints out;
  for (uint32_t i = 0; i < n; ++i) {
    ASSERT_EQ(CopyRefinementCoEdgePoints(*loop, i, out), 0u) << i;
    ASSERT_EQ(out.m_uiCount, 2u);
    EXPECT_EQ(out[0].m_dParameter, i);
  }
  // An edge whose arrays are all tied to other co-edges has none for this one.
  for (auto& [edge, arrays] : map) arrays.erase(arrays.begin() + 1, arrays.end());
  for (uint32_t i = 0; i < n; ++i) EXPECT_EQ(CopyRefinementCoEdgePoints(*loop, i, out), 200u) << i;
}

TEST(QmRefinementCoEdgePoints, UnplacedParametersAreSeen) {
  const double nan = std::nan("");
  const struct {
    QmgVector2d uv;
    bool placed;
  } cases[] = {{{0.0, 1.0}, true}, {{nan, 1.0}, false}, {{0.0, nan}, false}, {{INFINITY, 0.0}, false}};
  for (const auto& c : cases) {
    QmOwnedEdgeTessPoints points;
    EXPECT_TRUE(HasPlacedUVs(points));
    QmEdgeTessPoint p;
    p.m_oUV = QmgVector2d(0.0, 0.0);
    AppendEdgeTessPoint(points, p);
    p.m_oUV = c.uv;
    AppendEdgeTessPoint(points, p);
    EXPECT_EQ(HasPlacedUVs(points), c.placed);
  }
}

}  // namespace
