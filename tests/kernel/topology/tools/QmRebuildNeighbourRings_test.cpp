// Neighbour ring rebuilding on the sample bodies: with every ring broken
// (each co-edge alone), each co-edge ends in one ring with exactly the
// other co-edges of its edge; intact rings stay as they are.
#include "topology/tools/QmRebuildNeighbourRings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "BrepToolsTestSupport.h"
#include "QmSampleBodies.h"
#include "kernel/serialization/StartedKernelTest.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/tools/QmToolStatus.h"

namespace {

using breptoolstest::CoEdgesOf;

class RebuildNeighbourRings : public prctest::StartedKernelTest {};

// Each co-edge's ring mates are exactly the other co-edges on its edge.
void ExpectRingsFollowEdges(const QmBrepData& body) {
  const std::vector<QmCoEdge*> coEdges = CoEdgesOf(body);
  std::map<const QmEdge*, std::vector<QmCoEdge*>> byEdge;
  for (QmCoEdge* c : coEdges) byEdge[c->GetEdge()].push_back(c);
  for (QmCoEdge* c : coEdges) {
    QmCountedPtrArray<QmCoEdge> ring;
    ASSERT_EQ(c->GetNeighbours(ring), 0u);
    std::vector<QmCoEdge*> mates;
    for (uint32_t i = 0; i < ring.GetCount(); ++i) mates.push_back(ring.GetAt(i));
    std::vector<QmCoEdge*> expected;
    for (QmCoEdge* other : byEdge[c->GetEdge()])
      if (other != c) expected.push_back(other);
    std::sort(mates.begin(), mates.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(mates, expected);
  }
}

TEST_F(RebuildNeighbourRings, BrokenRingsFollowTheEdgesAgain) {
  using Maker = QmBrepData* (*)();
  for (Maker make : {&CreateSampleUnitCube, &CreateSampleCylinder, &CreateSampleTorus}) {
    QmCstPtr<QmBrepData> body(make());
    ASSERT_TRUE(body);
    for (QmCoEdge* c : CoEdgesOf(*body)) ASSERT_EQ(c->RemoveFromRing(), 0u);
    for (QmCoEdge* c : CoEdgesOf(*body)) ASSERT_EQ(c->GetNextNeighbour(), nullptr);
    ASSERT_EQ(QmBrepDataTools::RebuildNeighbourRings(body.Get()), 0u);
    ExpectRingsFollowEdges(*body);
  }
}

TEST_F(RebuildNeighbourRings, IntactRingsStay) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  std::vector<QmCoEdge*> before;
  for (QmCoEdge* c : CoEdgesOf(*cube)) before.push_back(c->GetNextNeighbour());
  ASSERT_EQ(QmBrepDataTools::RebuildNeighbourRings(cube.Get()), 0u);
  std::vector<QmCoEdge*> after;
  for (QmCoEdge* c : CoEdgesOf(*cube)) after.push_back(c->GetNextNeighbour());
  EXPECT_EQ(after, before);
}

TEST_F(RebuildNeighbourRings, NullBodyIsAStatus) {
  EXPECT_EQ(QmBrepDataTools::RebuildNeighbourRings(nullptr), kQmToolMissing);
}

}  // namespace
