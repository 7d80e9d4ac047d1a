// Edges shorter than the coder's tolerance are collapsed before the
// traversal encoder runs; the mesh stays manifold.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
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

namespace {
// A grid of n x n cells in z = 0 whose every `every`-th row and column is
// `thin` wide, the others of unit width; inner points moved by up to half
// the jitter each way (a fixed hash of their place).
QmCstPtr<Qm3DTessData> ThinRowsGrid(uint32_t n, double thin, uint32_t every, double jitter) {
  std::vector<double> at(n + 1, 0.0);
  for (uint32_t i = 1; i <= n; ++i) at[i] = at[i - 1] + (i % every == 0 ? thin : 1.0);
  QmCstPtr<Qm3DTessData> out(new Qm3DTessData);
  QmTArray<float>& c = out->GetCoordinatesForWrite();
  for (uint32_t y = 0; y <= n; ++y)
    for (uint32_t x = 0; x <= n; ++x) {
      uint64_t h = (uint64_t{x} * 73856093u) ^ (uint64_t{y} * 19349663u);
      h = (h ^ (h >> 13)) * 0x9E3779B97F4A7C15ull;
      const bool inner = x != 0 && x != n && y != 0 && y != n;
      const double jx = inner ? (static_cast<double>((h >> 20) & 1023) / 1023.0 - 0.5) * jitter : 0.0;
      const double jy = inner ? (static_cast<double>((h >> 40) & 1023) / 1023.0 - 0.5) * jitter : 0.0;
      c.Append(static_cast<float>(at[x] + jx));
      c.Append(static_cast<float>(at[y] + jy));
      c.Append(0.0f);
    }
  for (float v : {0.0f, 0.0f, 1.0f}) out->GetNormalsForWrite().Append(v);
  auto index = [&](uint32_t x, uint32_t y) { return 3 * (y * (n + 1) + x); };
  uint32_t triangles = 0;
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x) {
      for (uint32_t p : {index(x, y), index(x + 1, y), index(x + 1, y + 1), index(x, y), index(x + 1, y + 1),
                         index(x, y + 1)}) {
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

// Rows and columns narrower than the tolerance collapse; what is left
// decodes without a triangle turned over its neighbours. A triangle
// narrower than the tolerance may come out flat (its corners coded on the
// tolerance's grid fall on one line), its area then zero up to the
// rounding of its single-precision corners, of either sign: the bound
// below is that rounding, not a fold.
TEST_F(VJSmallEdgeSimplicateurTest, ThinRowsAndColumnsDecodeWithoutATurnedTriangle) {
  const double tolerance = 0.1;
  for (uint32_t every : {1u, 2u, 3u})
    for (double thin : {0.5, 0.9, 0.99})
      for (double jitter : {0.0, 0.05})
        for (uint32_t n : {12u, 47u}) {
          SCOPED_TRACE(testing::Message() << "every " << every << " thin " << thin << " jitter " << jitter << " n " << n);
          QmCstPtr<Qm3DTessData> grid = ThinRowsGrid(n, thin * tolerance, every, jitter), decoded;
          QmCompressedTessParameters parameters;
          double given = tolerance;
          parameters.m_pdTolerance = &given;
          int32_t read = 0;
          ASSERT_EQ(RoundTrip(*grid, parameters, decoded, &read), 1);
          ASSERT_EQ(read, 0);
          QmTArray<float>& c = decoded->GetCoordinatesForWrite();
          const QmTArray<uint32_t>& index = decoded->m_aTriangulatedIndexes;
          uint32_t turned = 0;
          for (uint32_t i = 0; i + 5 < index.GetCount(); i += 6) {
            const uint32_t a = index[i + 1], b = index[i + 3], d = index[i + 5];
            const double ux = c[b] - c[a], uy = c[b + 1] - c[a + 1], vx = c[d] - c[a], vy = c[d + 1] - c[a + 1];
            const double area = 0.5 * (ux * vy - vx * uy);
            const double reach = std::max({double{std::fabs(c[a])}, double{std::fabs(c[a + 1])}, 1.0});
            const double longest = std::sqrt(std::max(ux * ux + uy * uy, vx * vx + vy * vy));
            if (area < -8.0 * 1.2e-7 * reach * longest) ++turned;
          }
          EXPECT_EQ(turned, 0u);
          VJTessMesh mesh;
          EXPECT_EQ(mesh.Build(*decoded, nullptr), 0) << "every edge between at most two triangles";
        }
}
