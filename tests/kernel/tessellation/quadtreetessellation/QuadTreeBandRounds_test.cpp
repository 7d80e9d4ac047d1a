// The rounds a face is met again in: over finer cells along its loops,
// each round from the loops' points alone, so the mesh a face keeps from a
// round is the mesh that round makes by itself, whatever rounds were tried
// and given up before it; and over cells halved under the triangles a mesh
// left beyond the chord height inside the face.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "QuadTreeTestSupport.h"
#include "kernel/tessellation/tessellationi/FaceFromText.h"
#include "tessellation/quadtreetessellation/FaceTessellator.h"
#include "topology/QmBrepData.h"
#include "topology/QmFace.h"

namespace {

using namespace kernel::tessellation::quadtreetessellation;

// The strip beside a cliff at 20 degrees: its first tree's band lies
// beyond the chord height, the rounds over finer cells follow, and a later
// one is kept. Points an earlier round made used to stay in the pool, and
// the kept round's refinement took its splits landing on them for points
// already held and refused them (fewer triangles than the round makes
// alone).
TEST(QuadTreeBandRounds, TheKeptRoundMeshesAsItDoesAlone) {
  facetext::TextFaces faces =
      facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) + "/faces/bspline-terrain-strip-beside-a-cliff.face");
  ASSERT_TRUE(faces.model.Get() != nullptr);
  QmBrepData& body = *faces.model->GetBrepData();
  const QuadTreeTessellationParameters parameters = QuadTreeTessellationParameters::FromRequest(0.112, 20.0);
  EdgeTessellationMap records;
  ASSERT_EQ(quadtest::BuildEdgeRecords(body, parameters, records, 0.1 * parameters.chordHeight), 0);
  QmTArray<QmFace*> list;
  ASSERT_EQ(body.GetFaces(list, nullptr), 0u);
  ASSERT_EQ(list.GetCount(), 1u);

  // The rounds along the loops alone (those over cells halved under the
  // triangles beyond start from the loops' points the same way).
  FaceTessellator rounds(parameters);
  rounds.halveCellsUnderTrianglesBeyond = false;
  ASSERT_EQ(rounds.Prepare(*list[0], 1, records), 0);
  FaceTriangles kept;
  ASSERT_EQ(rounds.Tessellate(kept), 0);
  ASSERT_GT(rounds.bandRoundKept, 0) << "the first tree's mesh was kept: no round was tried before";

  FaceTessellator alone(parameters);
  ASSERT_EQ(alone.Prepare(*list[0], 1, records), 0);
  FaceTriangles made;
  ASSERT_EQ(alone.TessellateRound(rounds.bandRoundKept, made), 0);
  EXPECT_EQ(alone.largestDeviation, rounds.largestDeviation);
  EXPECT_EQ(alone.pointPool.Size(), rounds.pointPool.Size());
  ASSERT_EQ(made.size(), kept.size());
  size_t differing = 0;
  for (size_t i = 0; i < made.size(); ++i)
    if (made[i].GetPointIndices() != kept[i].GetPointIndices()) ++differing;
  EXPECT_EQ(differing, 0u);

  // A round out of range is refused.
  for (const int round : {-1, kBandRounds + 1}) {
    SCOPED_TRACE(round);
    FaceTriangles none;
    EXPECT_EQ(alone.TessellateRound(round, none), 20);
    EXPECT_TRUE(none.empty());
  }
}

// A terrain cut from a part, at a chord height of 2.8 and 20 degrees: its
// tree keeps cells long and narrow up the slope (up to 95 times longer one
// way than the other in space), triangulated along their length, and the
// triangles' sides cutting across the slope's bend stay beyond the chord
// height (3.1) whatever the rounds along the loops do. Met again over
// cells halved under those triangles until none is more than twice longer
// one way than the other, the face meets the chord height, alone and in a
// run of the whole body.
TEST(QuadTreeBandRounds, LongNarrowCellsUnderTrianglesBeyondAreHalved) {
  facetext::TextFaces faces = facetext::ReadFaces(std::string(QM_TEST_DATA_DIR) +
                                                  "/faces/bspline-terrain-edge-turned-past-the-chord.face");
  ASSERT_TRUE(faces.model.Get() != nullptr);
  QmBrepData& body = *faces.model->GetBrepData();
  constexpr double kChord = 2.8;
  const QuadTreeTessellationParameters parameters = QuadTreeTessellationParameters::FromRequest(kChord, 20.0);
  EdgeTessellationMap records;
  ASSERT_EQ(quadtest::BuildEdgeRecords(body, parameters, records, 0.1 * kChord), 0);
  QmTArray<QmFace*> list;
  ASSERT_EQ(body.GetFaces(list, nullptr), 0u);
  ASSERT_EQ(list.GetCount(), 1u);
  for (const bool halve : {false, true}) {
    SCOPED_TRACE(halve ? "cells halved under the triangles beyond" : "the rounds along the loops alone");
    FaceTessellator face(parameters);
    face.halveCellsUnderTrianglesBeyond = halve;
    ASSERT_EQ(face.Prepare(*list[0], 1, records), 0);
    FaceTriangles triangles;
    ASSERT_EQ(face.Tessellate(triangles), 0);
    ASSERT_FALSE(triangles.empty());
    if (!halve) {
      EXPECT_GT(face.largestDeviation, kChord);
      EXPECT_TRUE(face.hotBoxesKept.empty());
      continue;
    }
    EXPECT_LE(face.largestDeviation, kChord);
    ASSERT_FALSE(face.hotBoxesKept.empty());
    // The inner cells under the boxes that could still be halved are no
    // longer one way than twice the other.
    const int deepest = std::min(parameters.maximumLevel, kMaxQuadTreeLevel);
    size_t under = 0, long_ = 0;
    for (const uint32_t c : face.quadTree->innerCells) {
      const QuadCell& cell = face.quadTree->cells[c];
      const QmgDomain box = cell.GetBox(face.pointPool);
      bool beneath = false;
      for (const QmgDomain& hot : face.hotBoxesKept)
        beneath = beneath || !(hot.m_max.m_dX < box.m_min.m_dX || box.m_max.m_dX < hot.m_min.m_dX ||
                               hot.m_max.m_dY < box.m_min.m_dY || box.m_max.m_dY < hot.m_min.m_dY);
      if (!beneath || cell.level >= deepest) continue;
      ++under;
      const auto side = [&](int a, int b) {
        return std::sqrt((face.pointPool[cell.corners[b]].point - face.pointPool[cell.corners[a]].point).SquaredLength());
      };
      const double alongU = std::max(side(0, 1), side(2, 3)), alongV = std::max(side(0, 2), side(1, 3));
      if (std::max(alongU, alongV) > kHotCellRatio * std::min(alongU, alongV) * (1.0 + 1e-12)) ++long_;
    }
    EXPECT_GT(under, 0u);
    EXPECT_EQ(long_, 0u) << "of " << under;
  }
  QuadTreeTessellation run(parameters);
  QmCstPtr<Qm3DTessData> out;
  testing::internal::CaptureStderr();
  EXPECT_EQ(run.Tessellate(body, out), 0);
  testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.FailedFaces(), 0u);
  EXPECT_EQ(run.FacesBeyondChord(), 0u);
}

}  // namespace
