// The counting progress of a write: the short-edge simplification of the
// compressed tessellation coder advances it every fourth triangle, and the
// host hears a position each time the counter crosses a twentieth of the
// expected total.
#include <gtest/gtest.h>

#include <vector>

#include "../PrcTessellationStreams.h"
#include "CompressedTessMeshes.h"
#include "base/TPrintFunctions.h"
#include "serialization/prc/QmPRCWriteOptions.h"
#include "serialization/stream/QmSerializationProgress.h"
#include "serialization/tessellation/QmTessellationSerializationHelper.h"
#include "serialization/compressedtess/VJSmallEdgeSimplicateur.h"
#include "serialization/compressedtess/VJTessMesh.h"
#include "tessellation/QmFaceTessData.h"

using namespace vjtesstest;

namespace {

std::vector<int32_t> g_aSizes;
std::vector<int32_t> g_aPositions;
void RecordSize(int32_t steps) { g_aSizes.push_back(steps); }
void RecordPosition(int32_t position) { g_aPositions.push_back(position); }

class CompressedTessProgress : public CoderState {
 protected:
  CompressedTessProgress() {
    m_oTable.m_progressSize = &RecordSize;
    m_oTable.m_progressPosition = &RecordPosition;
    m_oTable.m_stopFlag = nullptr;
    g_aSizes.clear();
    g_aPositions.clear();
  }
  ~CompressedTessProgress() override {
    g_aSizes.clear();
    g_aPositions.clear();
  }
  TPrintFunctions m_oTable;
};

// An n x n grid of unit squares, two triangles each; with a short edge
// when squeeze is set (the point (1, 1) moved close to (2, 1)).
QmCstPtr<Qm3DTessData> Grid(uint32_t n, bool squeeze) {
  QmCstPtr<Qm3DTessData> out(new Qm3DTessData);
  QmTArray<float>& c = out->GetCoordinatesForWrite();
  for (uint32_t y = 0; y <= n; ++y)
    for (uint32_t x = 0; x <= n; ++x) {
      c.Append(static_cast<float>(x + (squeeze && x == 1 && y == 1 ? 0.99 : 0.0)));
      c.Append(static_cast<float>(y));
      c.Append(0.0f);
    }
  for (float v : {0.0f, 0.0f, 1.0f}) out->GetNormalsForWrite().Append(v);
  auto at = [&](uint32_t x, uint32_t y) { return 3 * (y * (n + 1) + x); };
  for (uint32_t y = 0; y < n; ++y)
    for (uint32_t x = 0; x < n; ++x)
      for (uint32_t p : {at(x, y), at(x + 1, y), at(x + 1, y + 1), at(x, y), at(x + 1, y + 1), at(x, y + 1)}) {
        out->m_aTriangulatedIndexes.Append(0);
        out->m_aTriangulatedIndexes.Append(p);
      }
  QmFaceTessData* face = out->SetNumberOfFaces(1);
  face->m_usUsedEntitiesFlag = kQmTessTriangle;
  face->m_aSizesTriangulated.Append(2 * n * n);
  out->m_usFlags |= 1;
  return out;
}

}  // namespace

// 200 triangles give 50 advances: against a total of 50 every advance is a
// step (1 to 20, then the position stays), against 200 five steps; with or
// without a short edge to collapse.
TEST_F(CompressedTessProgress, SimplificationAdvancesEveryFourthTriangle) {
  struct Case {
    bool squeeze;
    uint32_t total;
    std::vector<int32_t> positions;
  };
  std::vector<int32_t> all;
  for (int32_t i = 1; i <= 20; ++i) all.push_back(i);
  const Case cases[] = {{false, 200, {1, 2, 3, 4, 5}}, {true, 200, {1, 2, 3, 4, 5}}, {true, 50, all}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.squeeze << " " << c.total);
    g_aSizes.clear();
    g_aPositions.clear();
    QmCstPtr<Qm3DTessData> grid = Grid(10, c.squeeze);
    VJTessMesh mesh;
    ASSERT_EQ(mesh.Build(*grid, nullptr), 0);
    QmSerializationProgress progress;
    progress.SetCallbacks(&m_oTable);
    progress.Start(c.total);
    EXPECT_EQ(g_aSizes, std::vector<int32_t>{20});
    VJSmallEdgeSimplicateur simplify(0.1, &mesh, &progress);
    ASSERT_EQ(simplify.Run(), 0);
    EXPECT_EQ(simplify.GetNumberOfRemovedTriangles(), c.squeeze ? 2u : 0u);
    EXPECT_EQ(progress.GetCounter(), 50u);
    EXPECT_EQ(g_aPositions, c.positions);
  }
}

// A record that was never started (no table, or a total of 0) counts
// nothing and calls nobody.
TEST_F(CompressedTessProgress, ARecordNotCountingStaysSilent) {
  QmSerializationProgress withoutTable;
  withoutTable.Start(100);
  QmSerializationProgress emptyTotal;
  emptyTotal.SetCallbacks(&m_oTable);
  emptyTotal.Start(0);
  for (QmSerializationProgress* progress : {&withoutTable, &emptyTotal}) {
    EXPECT_FALSE(progress->IsCounting());
    QmCstPtr<Qm3DTessData> grid = Grid(4, true);
    VJTessMesh mesh;
    ASSERT_EQ(mesh.Build(*grid, nullptr), 0);
    VJSmallEdgeSimplicateur simplify(0.1, &mesh, progress);
    ASSERT_EQ(simplify.Run(), 0);
    EXPECT_EQ(progress->GetCounter(), 0u);
  }
  EXPECT_TRUE(g_aSizes.empty());
  EXPECT_TRUE(g_aPositions.empty());
}

// The writer of the tessellation section hands its own record to the
// coder: a compressed write of a sphere moves it, positions only rising.
TEST_F(CompressedTessProgress, TheCompressedSectionWriteMovesTheWritersRecord) {
  QmCstPtr<Qm3DTessData> sphere;
  MakeSphere(sphere, 5.0, 10, 12);
  prctest::MemoryWriter w(kStreamVersion);
  w.Writer().SetCallbacks(&m_oTable);
  w.Data().GetOptions().SetTessellationCompressed(true);
  QmTessellationSerializationHelper& table = w.Data().GetTessellationTable();
  table.AddTessellation(sphere.Get());
  const uint32_t triangles = table.GetTriangleCount();
  ASSERT_GT(triangles, 0u);
  w.Writer().GetProgress().Start(triangles);
  table.WriteSection(w.Writer());
  const uint32_t counter = w.Writer().GetProgress().GetCounter();
  EXPECT_EQ(counter, (triangles + 3) / 4);
  ASSERT_FALSE(g_aPositions.empty());
  for (std::size_t i = 1; i < g_aPositions.size(); ++i) EXPECT_LT(g_aPositions[i - 1], g_aPositions[i]);
  EXPECT_EQ(g_aPositions.back(), static_cast<int32_t>(counter * 20 / triangles));
}
