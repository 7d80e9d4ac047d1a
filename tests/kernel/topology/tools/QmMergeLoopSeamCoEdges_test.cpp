// Seam co-edge merging on the lateral loop of the sample cylinder (bottom
// circle, seam, top circle, seam again): a loop whose seam sides already
// share their edge stays as it is; a seam side given a reversed edge of its
// own takes the other side's edge again, its orientation turned back, and
// joins its ring.
#include "topology/tools/QmMergeLoopSeamCoEdges.h"

#include <gtest/gtest.h>

#include <vector>

#include "QmSampleBodies.h"
#include "base/QmTArray.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/tools/QmToolStatus.h"

namespace {

class MergeLoopSeamCoEdges : public prctest::StartedKernelTest {};

QmLoop* LateralLoop(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  EXPECT_EQ(body.GetFaces(faces, nullptr), 0u);
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (QmLoop* loop = faces[i]->GetLoop(0); loop != nullptr && loop->GetCoEdges().GetCount() == 4) return loop;
  return nullptr;
}

struct LoopState {
  std::vector<QmEdge*> edges;
  std::vector<uint8_t> orientations;
  std::vector<QmCoEdge*> neighbours;
  bool operator==(const LoopState&) const = default;
};

LoopState StateOf(const QmLoop& loop) {
  LoopState s;
  for (uint32_t i = 0; i < loop.GetCoEdges().GetCount(); ++i) {
    const QmCoEdge* c = loop.GetCoEdge(i);
    s.edges.push_back(c->GetEdge());
    s.orientations.push_back(c->GetOrientation());
    s.neighbours.push_back(c->GetNextNeighbour());
  }
  return s;
}

TEST_F(MergeLoopSeamCoEdges, SharedSeamEdgeChangesNothing) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  ASSERT_TRUE(cylinder);
  QmLoop* loop = LateralLoop(*cylinder);
  ASSERT_NE(loop, nullptr);
  ASSERT_EQ(loop->GetCoEdge(1)->GetEdge(), loop->GetCoEdge(3)->GetEdge());
  const LoopState before = StateOf(*loop);
  ASSERT_EQ(QmBrepDataTools::MergeLoopSeamCoEdges(loop, 1e-6), 0u);
  EXPECT_TRUE(StateOf(*loop) == before);
}

TEST_F(MergeLoopSeamCoEdges, SeamSideOnItsOwnEdgeTakesTheOtherSidesEdge) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  ASSERT_TRUE(cylinder);
  QmLoop* loop = LateralLoop(*cylinder);
  ASSERT_NE(loop, nullptr);
  QmCoEdge* first = loop->GetCoEdge(1);
  QmCoEdge* second = loop->GetCoEdge(3);
  QmEdge* seam = first->GetEdge();
  ASSERT_EQ(second->GetEdge(), seam);
  const LoopState before = StateOf(*loop);
  // The second side leaves the ring and gets an edge of its own between
  // the same vertices, running the other way (the co-edge's orientation
  // turned with it, so the loop still walks the same way).
  ASSERT_EQ(second->RemoveFromRing(), 0u);
  second->SetEdge(nullptr);
  QmCstPtr<QmEdge> copy(new QmEdge(seam->GetEndVertex(), seam->GetStartVertex(), nullptr, seam->GetInterval(), 0.0));
  ASSERT_EQ(second->SetEdge(copy.Get()), 0u);
  second->SetOrientation(static_cast<uint8_t>(1 - before.orientations[3]));
  ASSERT_NE(second->GetEdge(), first->GetEdge());

  ASSERT_EQ(QmBrepDataTools::MergeLoopSeamCoEdges(loop, 1e-6), 0u);
  EXPECT_EQ(second->GetEdge(), seam);
  QmCountedPtrArray<QmCoEdge> ring;
  ASSERT_EQ(second->GetNeighbours(ring), 0u);
  ASSERT_EQ(ring.GetCount(), 1u);
  EXPECT_EQ(ring.GetAt(0), first);
  // The circles keep their edges and the loop its vertices.
  const LoopState after = StateOf(*loop);
  EXPECT_EQ(after.edges, before.edges);
  EXPECT_EQ(after.orientations, before.orientations);
  EXPECT_EQ(loop->GetCoEdge(0)->GetEdge()->GetStartVertex(), seam->GetStartVertex());
  EXPECT_EQ(loop->GetCoEdge(2)->GetEdge()->GetStartVertex(), seam->GetEndVertex());
}

TEST_F(MergeLoopSeamCoEdges, NullLoopIsAStatus) {
  EXPECT_EQ(QmBrepDataTools::MergeLoopSeamCoEdges(nullptr, 1e-6), kQmToolMissing);
}

}  // namespace
