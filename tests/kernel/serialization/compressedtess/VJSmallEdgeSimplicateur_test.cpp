// Edges shorter than the coder's tolerance are collapsed before the
// traversal encoder runs; the mesh stays manifold.
#include <gtest/gtest.h>

#include <vector>

#include "CompressedTessMeshes.h"
#include "qmkgeom/QmgMemoryInputStream.h"
#include "serialization/stream/QmDeserialization.h"
#include "serialization/compressedtess/VJQm3DTessDataReader.h"
#include "serialization/compressedtess/VJSmallEdgeSimplicateur.h"
#include "serialization/compressedtess/VJTessMesh.h"
#include "tessellation/QmFaceTessData.h"

using namespace vjtesstest;

namespace {

class VJSmallEdgeSimplicateurTest : public CoderState {};

// An n x n grid of unit squares in z = 0, two triangles each, one face;
// the point (moveX, moveY) of the grid is moved by (dx, 0).
QmCstPtr<Qm3DTessData> Grid(uint32_t n, uint32_t moveX, uint32_t moveY, double dx) {
  QmCstPtr<Qm3DTessData> out(new Qm3DTessData);
  QmTArray<float>& c = out->GetCoordinatesForWrite();
  QmTArray<float>& nrm = out->GetNormalsForWrite();
  for (uint32_t y = 0; y <= n; ++y)
    for (uint32_t x = 0; x <= n; ++x) {
      c.Append(static_cast<float>(x + (x == moveX && y == moveY ? dx : 0.0)));
      c.Append(static_cast<float>(y));
      c.Append(0.0f);
    }
  for (float v : {0.0f, 0.0f, 1.0f}) nrm.Append(v);
  auto at = [&](uint32_t x, uint32_t y) { return 3 * (y * (n + 1) + x); };
  uint32_t triangles = 0;
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      for (uint32_t p : {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)}) {
        out->m_aTriangulatedIndexes.Append(0);
        out->m_aTriangulatedIndexes.Append(p);
      }
      triangles += 2;
    }
  QmFaceTessData* face = out->SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = kQmTessTriangle;
  face->m_aSizesTriangulated.Append(triangles);
  out->m_usFlags |= 1;
  return out;
}

}  // namespace

TEST_F(VJSmallEdgeSimplicateurTest, ShortEdgesCollapseAndEdgesOfTheToleranceStay) {
  struct Case {
    double dx;         // moves point (2, 2) towards (3, 2)
    uint32_t removed;  // triangles removed
  };
  const Case cases[] = {{0.0, 0}, {0.5, 0}, {0.99, 2}, {0.999, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dx);
    QmCstPtr<Qm3DTessData> grid = Grid(4, 2, 2, c.dx);
    VJTessMesh mesh;
    ASSERT_EQ(mesh.Build(*grid, nullptr), 0);
    // Tolerance 0.1: the edge (2,2)-(3,2) is 1 - dx long.
    VJSmallEdgeSimplicateur simplify(0.1, &mesh);
    ASSERT_EQ(simplify.Run(), 0);
    EXPECT_EQ(mesh.GetTriangleCount(), 32u - c.removed);
    for (const auto& edge : mesh.m_oEdges) EXPECT_GE(edge.second.tri[0], 0);
    EXPECT_EQ(mesh.BuildAdjacency(), 0) << "still manifold";
  }
  // An edge exactly as long as the tolerance is kept.
  QmCstPtr<Qm3DTessData> grid = Grid(2, 9, 9, 0.0);
  VJTessMesh mesh;
  ASSERT_EQ(mesh.Build(*grid, nullptr), 0);
  VJSmallEdgeSimplicateur exact(1.0, &mesh);
  EXPECT_EQ(exact.Run(), 0);
  EXPECT_EQ(mesh.GetTriangleCount(), 8u);
}

TEST_F(VJSmallEdgeSimplicateurTest, CollapsingTheOnlyTriangleFails) {
  QmCstPtr<Qm3DTessData> grid = Grid(1, 9, 9, 0.0);
  VJTessMesh mesh;
  ASSERT_EQ(mesh.Build(*grid, nullptr), 0);
  VJSmallEdgeSimplicateur simplify(2.0, &mesh);
  EXPECT_EQ(simplify.Run(), -1);
}

TEST_F(VJSmallEdgeSimplicateurTest, SimplifiedMeshRoundTripsWithinTheTolerance) {
  // A grid of side 10 (diagonal 14: tolerance 0.01) whose point (5, 5) sits
  // 0.004 from its right neighbour.
  QmCstPtr<Qm3DTessData> grid = Grid(10, 5, 5, 0.996), decoded;
  QmCompressedTessParameters parameters;
  int32_t read = 0;
  ASSERT_EQ(RoundTrip(*grid, parameters, decoded, &read), 1);
  ASSERT_EQ(read, 0);
  EXPECT_EQ(decoded->GetNumberOfTriangles(), 198u);
  const Comparison r = Compare(*grid, *decoded, 0.01, false);
  EXPECT_LE(r.worstDistance, 0.01);
  EXPECT_EQ(r.matchedPoints, 120u) << "the collapsed point is gone";
}

TEST_F(VJSmallEdgeSimplicateurTest, FailedSimplificationRetriesTenAndAHundredTimesFiner) {
  // One triangle with a short first edge: at a tolerance above that edge
  // the collapse removes every triangle and the writer tries again finer.
  struct Case {
    double edge;
    int32_t written;
    double tolerance;  // of the written stream
  };
  const Case cases[] = {{0.05, 1, 0.01}, {0.005, 1, 0.001}, {0.0005, 1, 0.0001}, {0.00005, -1, 0.0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    QmCstPtr<Qm3DTessData> t(new Qm3DTessData), decoded;
    for (double v : {0.0, 0.0, 0.0, c.edge, 0.0, 0.0, 50.0, 100.0, 0.0})
      t->GetCoordinatesForWrite().Append(static_cast<float>(v));
    for (float v : {0.f, 0.f, 1.f}) t->GetNormalsForWrite().Append(v);
    for (uint32_t e : {0u, 0u, 0u, 3u, 0u, 6u}) t->m_aTriangulatedIndexes.Append(e);
    QmFaceTessData* face = t->SetNumberOfFaces(1);
    face->m_usUsedEntitiesFlag = kQmTessTriangle;
    face->m_aSizesTriangulated.Append(1);
    t->m_usFlags |= 1;
    QmCompressedTessParameters parameters;
    int32_t read = 0;
    std::vector<uint8_t> bytes;
    ASSERT_EQ(RoundTrip(*t, parameters, decoded, &read, &bytes), c.written);
    EXPECT_EQ(parameters.m_pdTolerance, nullptr) << "the block comes back as it was given";
    if (c.written != 1) continue;
    ASSERT_EQ(read, 0);
    EXPECT_EQ(decoded->GetNumberOfTriangles(), 1u);
    QmgMemoryInputStream in(bytes.data(), bytes.size());
    QmDeserialization r(&in, 0, false);
    r.SetVersion(kStreamVersion);
    uint32_t type = 0;
    ASSERT_TRUE(r.ReadUnsignedInteger(&type));
    QmCstPtr<Qm3DTessData> again(new Qm3DTessData);
    VJQm3DTessDataReader reader(r, *again);
    ASSERT_EQ(reader.ReadContent(), 0);
    EXPECT_NEAR(reader.GetTolerance(), c.tolerance, c.tolerance * 1e-6);
  }
}
