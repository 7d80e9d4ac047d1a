// The face mesh builder: vertices become shared points (merged within the
// tolerance, each keeping its own normal), triangles are renumbered to the
// tessellation's indexes with the degenerate ones dropped, and the face
// record receives its triangles with per-vertex normals.
#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "tessellation/Qm3DTessData.h"
#include "tessellation/QmFaceTessData.h"
#include "tessellation/TessDataBuilder.h"

namespace {

using QmKernel::Tessellation::FindOrAddPoolPoint;
using QmKernel::Tessellation::RemapTrianglesToTessData;
using QmKernel::Tessellation::TessDataBuilder;
using QmKernel::Tessellation::TessDataMesh;
using QmKernel::Tessellation::TessDataMeshVertex;
using QmKernel::Tessellation::TessDataVertexList;
using QmKernel::Tessellation::TessDataVertexMap;
using QmKernel::Tessellation::TriangleIndices;

TessDataMeshVertex Vertex(double x, double y, double z, double u = 0.0, double v = 0.0) {
  TessDataMeshVertex vertex;
  vertex.m_dU = u;
  vertex.m_dV = v;
  vertex.m_oPoint = QmgVector3d(x, y, z);
  vertex.m_oNormal = QmgVector3d(0.0, 0.0, 1.0);
  return vertex;
}

TEST(TessDataBuilder, MergedPointsKeepTheirOwnNormals) {
  QmCstPtr<Qm3DTessData> target(new Qm3DTessData);
  TessDataBuilder builder(*target);
  TessDataMesh mesh;
  // Vertices 1 and 3 lie within the tolerance of each other once scaled.
  mesh.m_aVertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0), Vertex(1.0004, 0, 0, 0.5, 0.25)};
  TessDataVertexMap map;
  builder.AddVertices(mesh, true, map, 2.0, 0.001);
  ASSERT_EQ(map.size(), 4u);
  EXPECT_EQ(map[1].m_uiPoint, map[3].m_uiPoint);
  EXPECT_NE(map[1].m_uiNormal, map[3].m_uiNormal);
  EXPECT_EQ(target->GetCoordinatesForWrite().GetCount(), 9u);  // three distinct points
  EXPECT_FLOAT_EQ(target->GetCoordinatesForWrite()[map[1].m_uiPoint], 2.0f);  // scaled
  EXPECT_EQ(target->GetNormalsForWrite().GetCount(), 12u);
  EXPECT_EQ(map[3].m_uiTexture, 6u);
  EXPECT_FLOAT_EQ(target->GetTextureCoordinatesForWrite()[7], 0.25f);
}

TEST(TessDataBuilder, SelectionTakesOnlyMarkedVertices) {
  const struct {
    const char* what;
    std::vector<bool> selection;
    size_t taken;
  } cases[] = {
      {"no selection", {}, 3},
      {"selection of the right length", {true, false, true}, 2},
      {"empty selection of the right length", {false, false, false}, 0},
      {"selection of another length", {false}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    QmCstPtr<Qm3DTessData> target(new Qm3DTessData);
    TessDataBuilder builder(*target);
    TessDataMesh mesh;
    mesh.m_aVertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0)};
    mesh.m_aSelection = c.selection;
    TessDataVertexMap map;
    builder.AddVertices(mesh, false, map, 1.0, 1e-6);
    EXPECT_EQ(map.size(), c.taken);
    EXPECT_EQ(target->GetCoordinatesForWrite().GetCount(), 3 * c.taken);
    // Vertex numbers are positions in the whole list.
    if (c.taken == 2) {
      EXPECT_EQ(map.count(2), 1u);
    }
    for (const auto& entry : map) EXPECT_EQ(entry.second.m_uiTexture, TriangleIndices::kNone);
  }
}

TEST(TessDataBuilder, TrianglesAreRenumberedAndDegenerateOnesDropped) {
  QmCstPtr<Qm3DTessData> target(new Qm3DTessData);
  TessDataBuilder builder(*target);
  TessDataMesh mesh;
  mesh.m_aVertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(0, 1, 0), Vertex(1, 0, 0)};
  TessDataVertexMap map;
  builder.AddVertices(mesh, false, map, 1.0, 1e-6);
  // The second triangle has two corners on one merged point.
  const std::vector<TriangleIndices> triangles = {TriangleIndices(4, 0, 0, 1, 2), TriangleIndices(4, 1, 1, 3, 2)};
  std::vector<TriangleIndices> remapped;
  ASSERT_EQ(RemapTrianglesToTessData(triangles, map, remapped), 0u);
  ASSERT_EQ(remapped.size(), 1u);
  EXPECT_EQ(remapped[0].GetFaceIndex(), 4u);
  EXPECT_EQ(remapped[0].GetPointIndex(2), map[2].m_uiPoint);
  EXPECT_EQ(remapped[0].GetNormalIndex(1), map[1].m_uiNormal);

  QmFaceTessData face;
  target->m_aTriangulatedIndexes.Append(99);  // an earlier face's entries
  ASSERT_EQ(builder.AddFaceTriangles(face, remapped), 0u);
  EXPECT_EQ(face.m_usUsedEntitiesFlag, TriangleIndices::kTriangle);
  EXPECT_EQ(face.m_uiStartTriangulated, 1u);
  ASSERT_EQ(face.m_aSizesTriangulated.GetCount(), 1u);
  EXPECT_EQ(face.m_aSizesTriangulated[0], 1u);
  ASSERT_EQ(target->m_aTriangulatedIndexes.GetCount(), 7u);
  // Normal then point for each corner.
  EXPECT_EQ(target->m_aTriangulatedIndexes[1], map[0].m_uiNormal);
  EXPECT_EQ(target->m_aTriangulatedIndexes[2], map[0].m_uiPoint);
  EXPECT_EQ(target->m_aTriangulatedIndexes[6], map[2].m_uiPoint);

  // A vertex number the map does not hold stops the remap with 20.
  EXPECT_EQ(RemapTrianglesToTessData({TriangleIndices(0, 0, 0, 1, 9)}, map, remapped), 20u);
}

// The list by vertex number holds what the map holds, a vertex left out by
// the selection missing from both.
TEST(TessDataBuilder, TheVertexListTakesWhatTheMapTakes) {
  TessDataMesh mesh;
  // Vertices 1 and 4 merge; vertex 2 is not selected.
  mesh.m_aVertices = {Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(5, 5, 5), Vertex(0, 1, 0), Vertex(1, 0, 1e-8)};
  mesh.m_aSelection = {true, true, false, true, true};
  QmCstPtr<Qm3DTessData> mapped(new Qm3DTessData), listed(new Qm3DTessData);
  TessDataBuilder byMap(*mapped), byList(*listed);
  TessDataVertexMap map;
  TessDataVertexList list;
  byMap.AddVertices(mesh, true, map, 1.0, 1e-6);
  byList.AddVertices(mesh, true, list, 1.0, 1e-6);
  ASSERT_EQ(list.size(), 5u);
  for (uint32_t v : {0u, 1u, 3u, 4u}) {
    SCOPED_TRACE(v);
    EXPECT_EQ(list[v].m_uiPoint, map[v].m_uiPoint);
    EXPECT_EQ(list[v].m_uiNormal, map[v].m_uiNormal);
    EXPECT_EQ(list[v].m_uiTexture, map[v].m_uiTexture);
  }
  EXPECT_EQ(list[1].m_uiPoint, list[4].m_uiPoint);
  EXPECT_EQ(listed->GetCoordinatesForWrite().GetCount(), mapped->GetCoordinatesForWrite().GetCount());

  const std::vector<TriangleIndices> triangles = {TriangleIndices(0, 0, 0, 1, 3), TriangleIndices(0, 1, 1, 4, 3)};
  std::vector<TriangleIndices> fromMap, fromList;
  ASSERT_EQ(RemapTrianglesToTessData(triangles, map, fromMap), 0u);
  ASSERT_EQ(RemapTrianglesToTessData(triangles, list, fromList), 0u);
  ASSERT_EQ(fromList.size(), 1u);  // the second has two corners on one point
  ASSERT_EQ(fromMap.size(), 1u);
  for (uint32_t k = 0; k < 3; ++k) {
    EXPECT_EQ(fromList[0].GetPointIndex(k), fromMap[0].GetPointIndex(k));
    EXPECT_EQ(fromList[0].GetNormalIndex(k), fromMap[0].GetNormalIndex(k));
  }
  // The vertex the selection left out, and one past the list, stop the
  // remap as they stop it through the map.
  for (uint32_t missing : {2u, 5u}) {
    SCOPED_TRACE(missing);
    EXPECT_EQ(RemapTrianglesToTessData({TriangleIndices(0, 0, 0, 1, missing)}, map, fromMap), 20u);
    EXPECT_EQ(RemapTrianglesToTessData({TriangleIndices(0, 0, 0, 1, missing)}, list, fromList), 20u);
  }
}

TEST(TessDataBuilder, FindOrAddPoolPointMergesWithinTheTolerance) {
  QmTArray<float> coordinates;
  QmPoolOfSharedVector3d pool(&coordinates);
  EXPECT_EQ(FindOrAddPoolPoint(pool, QmgVector3d(1, 2, 3), 0.01), 0u);
  EXPECT_EQ(FindOrAddPoolPoint(pool, QmgVector3d(4, 5, 6), 0.01), 3u);
  EXPECT_EQ(FindOrAddPoolPoint(pool, QmgVector3d(1.001, 2, 3), 0.01), 0u);
  EXPECT_EQ(FindOrAddPoolPoint(pool, QmgVector3d(1.1, 2, 3), 0.01), 6u);
  EXPECT_EQ(coordinates.GetCount(), 9u);
}

// Faces of a mesh share their boundary points: the builder merges them as
// FindOrAddPoolPoint on the pool does, point for point, but measures only
// a few pool points a vertex instead of the whole pool.
TEST(TessDataBuilder, VerticesMergeAsThePoolSearchDoesWithoutScanningThePool) {
  QmCstPtr<Qm3DTessData> target(new Qm3DTessData);
  TessDataBuilder builder(*target);
  QmTArray<float> reference;
  QmPoolOfSharedVector3d referencePool(&reference);
  const double tolerance = 1e-4;
  // A 60 x 60 grid of faces, each its four corners: inner corners are met
  // four times, slightly apart, as separately evaluated boundaries are.
  const int n = 60;
  std::size_t vertices = 0;
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      TessDataMesh mesh;
      const double wobble = 1e-5 * ((i + 2 * j) % 3);
      for (int c = 0; c < 4; ++c)
        mesh.m_aVertices.push_back(Vertex(0.01 * (i + c % 2) + wobble, 0.01 * (j + c / 2), wobble));
      TessDataVertexMap map;
      builder.AddVertices(mesh, false, map, 1.0, tolerance);
      for (uint32_t c = 0; c < 4; ++c) {
        ASSERT_EQ(map[c].m_uiPoint, FindOrAddPoolPoint(referencePool, mesh.m_aVertices[c].m_oPoint, tolerance));
        ++vertices;
      }
    }
  }
  const QmTArray<float>& built = target->GetCoordinatesForWrite();
  ASSERT_EQ(built.GetCount(), reference.GetCount());
  EXPECT_EQ(built.GetCount(), 3u * (n + 1) * (n + 1));
  for (uint32_t k = 0; k < built.GetCount(); ++k) ASSERT_EQ(built[k], reference[k]);
  EXPECT_LT(builder.GetPointGrid().GetMeasuredPoints(), 8 * vertices);
}

}  // namespace
