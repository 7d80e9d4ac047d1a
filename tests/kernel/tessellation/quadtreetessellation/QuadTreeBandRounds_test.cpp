// The rounds a face's band is met again in over finer cells along its
// loops: each round starts from the loops' points alone, so the mesh a
// face keeps from a round is the mesh that round makes by itself, whatever
// rounds were tried and given up before it.
#include <gtest/gtest.h>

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

  FaceTessellator rounds(parameters);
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

}  // namespace
