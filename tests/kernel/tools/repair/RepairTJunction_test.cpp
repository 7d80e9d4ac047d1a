// T-junction repair: vertices lying on another triangle's edge split that
// triangle so the mesh closes by index along the edge; no triangle is lost
// or turned over, no point moves, and the boundary elsewhere stays free.
#include "tools/repair/tessellation/tjunction/RepairTJunction.h"

#include <gtest/gtest.h>

#include <vector>

#include "../metric/MetricTessellationTestSupport.h"
#include "tessellation/QmTessDataIterator.h"
#include "tools/metric/tessellation/free_edges/ToolMetricFreeEdges.h"
#include "transformation/QmMatrix.h"

namespace {

using namespace QmKernelTools::Repair::Tessellation;
using metrictest::V;
using Triangles = std::vector<std::array<uint32_t, 3>>;

constexpr double kAngular = 0.0017453292519943296;

// The triangles of the tessellation as point numbers, face by face.
Triangles Read(Qm3DTessData& mesh) {
  Triangles out;
  for (uint32_t f = 0; f < mesh.GetNumberOfFaces(); ++f) {
    QmTessDataIteratorTriangleNormal it(*mesh.GetFaceTessData(f), mesh);
    uint32_t v[6];
    while (it.NextIndices(v) == 0) out.push_back({v[0] / 3, v[2] / 3, v[4] / 3});
  }
  return out;
}

// The z component of the triangle's normal (all test meshes lie in z = 0).
double Facing(const std::vector<V>& points, const std::array<uint32_t, 3>& t) {
  const V a = points[t[1]] - points[t[0]], b = points[t[2]] - points[t[0]];
  return a.m_dX * b.m_dY - a.m_dY * b.m_dX;
}

int64_t FreeEdges(Qm3DTessData* mesh) {
  auto model = metrictest::PolyBrep(mesh);
  QmKernelTools::Metric::Tessellation::ToolMetricFreeEdges tool;
  EXPECT_EQ(tool.Apply(metrictest::ItemOf(model.Get())), 0u);
  return metrictest::Count(tool.GetReport(), "Global");
}

TEST(RepairTJunction, VerticesOnAnEdgeSplitItsTriangle) {
  struct Case {
    const char* name;
    std::vector<V> points;
    Triangles triangles;
    int64_t freeBefore, freeAfter;
    size_t trianglesAfter;
  };
  // A (0), B (1), C (2) above the segment B C; X (3) below it; E (4) and
  // more points on B C. Every triangle faces +z.
  const std::vector<V> one = {V(1, 1, 0), V(0, 0, 0), V(2, 0, 0), V(1, -1, 0), V(1, 0, 0)};
  const std::vector<V> three = {V(1, 1, 0), V(0, 0, 0), V(2, 0, 0), V(1, -1, 0), V(0.5, 0, 0), V(1.2, 0, 0), V(1.5, 0, 0)};
  const Case cases[] = {
      {"one vertex on the edge", one, {{0, 1, 2}, {4, 1, 3}, {2, 4, 3}}, 7, 4, 4},
      {"three vertices on the edge", three, {{0, 1, 2}, {4, 1, 3}, {5, 4, 3}, {6, 5, 3}, {2, 6, 3}}, 9, 4, 8},
      // A vertex off the edge by more than the tolerance: nothing to do.
      {"vertex beside the edge", {V(1, 1, 0), V(0, 0, 0), V(2, 0, 0), V(1, -1, 0), V(1, -0.01, 0)},
       {{0, 1, 2}, {4, 1, 3}, {2, 4, 3}}, 7, 7, 3},
      {"closed tetrahedron", {V(0, 0, 0), V(1, 0, 0), V(0, 1, 0), V(0, 0, 1)},
       {{0, 2, 1}, {0, 1, 3}, {1, 2, 3}, {2, 0, 3}}, 0, 0, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto mesh = metrictest::Mesh(c.points, c.triangles);
    const QmTArray<float> coordinates = mesh->GetCoordinates();
    EXPECT_EQ(FreeEdges(mesh.Get()), c.freeBefore);
    RepairTJunction repair(*mesh, QmMatrix(), 1e-3, kAngular);
    ASSERT_EQ(repair.Run(), 0);
    EXPECT_EQ(FreeEdges(mesh.Get()), c.freeAfter);
    const Triangles after = Read(*mesh);
    EXPECT_EQ(after.size(), c.trianglesAfter);
    // Every point kept where it was, every triangle facing up as before.
    ASSERT_EQ(mesh->GetCoordinates().GetCount(), coordinates.GetCount());
    for (uint32_t i = 0; i < coordinates.GetCount(); ++i) EXPECT_EQ(mesh->GetCoordinates()[i], coordinates[i]);
    if (c.points.size() == 4) continue;  // the tetrahedron is not flat
    for (const auto& t : after) EXPECT_GT(Facing(c.points, t), 0.0);
  }
}

TEST(RepairTJunction, FansAndStripsAreRefusedBeforeAnyChange) {
  auto mesh = metrictest::Mesh({V(1, 1, 0), V(0, 0, 0), V(2, 0, 0), V(1, -1, 0), V(1, 0, 0)},
                               Triangles{{0, 1, 2}, {1, 4, 3}, {4, 2, 3}});
  mesh->GetFaceTessData(0)->m_usUsedEntitiesFlag = 4;
  const QmTArray<unsigned int> before = mesh->m_aTriangulatedIndexes;
  RepairTJunction repair(*mesh, QmMatrix(), 1e-3, kAngular);
  EXPECT_EQ(repair.Run(), 20);
  ASSERT_EQ(mesh->m_aTriangulatedIndexes.GetCount(), before.GetCount());
  for (uint32_t i = 0; i < before.GetCount(); ++i) EXPECT_EQ(mesh->m_aTriangulatedIndexes[i], before[i]);
}

TEST(RepairTJunction, IndicesPastThePointsAreAStatus) {
  auto mesh = metrictest::Mesh({V(0, 0, 0), V(1, 0, 0), V(0, 1, 0)}, Triangles{{0, 1, 2}});
  mesh->m_aTriangulatedIndexes.GetData()[5] = 300;
  RepairTJunction repair(*mesh, QmMatrix(), 1e-3, kAngular);
  EXPECT_EQ(repair.Run(), 20);
}

}  // namespace
