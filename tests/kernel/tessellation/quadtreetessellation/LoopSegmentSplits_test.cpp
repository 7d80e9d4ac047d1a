// The edges of a face as the loop segment cuts walk them: each edge with a
// record once, in the order the face's loops first meet it (a seam, met
// twice by its face, comes once), and none without a record.
#include <gtest/gtest.h>

#include <vector>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "tessellation/quadtreetessellation/LoopSegmentSplits.h"
#include "topology/KernelTopologyInterfaces.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"

namespace {

using kernel::tessellation::quadtreetessellation::EdgeTessellation;
using kernel::tessellation::quadtreetessellation::EdgeTessellationMap;
using kernel::tessellation::quadtreetessellation::FaceEdges;
using Kernel::Topology::IEdge;

// The co-edges' edges of the face's loops, in loop order, repeats kept.
std::vector<const IEdge*> CoEdgeWalk(const QmFace& face) {
  std::vector<const IEdge*> walk;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l)
    for (uint32_t c = 0; face.GetLoop(l) != nullptr && c < face.GetLoop(l)->GetCoEdgeCount(); ++c)
      if (const auto* coEdge = face.GetLoop(l)->GetCoEdge(c); coEdge != nullptr && coEdge->GetEdge() != nullptr)
        walk.push_back(coEdge->GetEdge());
  return walk;
}

TEST(LoopSegmentSplitsFaceEdges, EachEdgeWithARecordOnceInTheOrderTheLoopsMeetIt) {
  struct Body {
    const char* name;
    QmCstPtr<QmBrepData> body;
  };
  const Body bodies[] = {{"tube with seams", QmCstPtr<QmBrepData>(CreateSampleTube(2.0, 1.0, 3.0, true))},
                         {"tube without seams", QmCstPtr<QmBrepData>(CreateSampleTube(2.0, 1.0, 3.0, false))},
                         {"cylinder", QmCstPtr<QmBrepData>(CreateSampleCylinder())},
                         {"face with a hole", QmCstPtr<QmBrepData>(CreateSampleFaceWithHole())}};
  bool seamSeen = false;
  for (const Body& b : bodies) {
    SCOPED_TRACE(b.name);
    ASSERT_NE(b.body.Get(), nullptr);
    QmTArray<QmFace*> faces;
    ASSERT_EQ(b.body->GetFaces(faces, nullptr), 0u);
    for (uint32_t f = 0; f < faces.GetCount(); ++f) {
      const std::vector<const IEdge*> walk = CoEdgeWalk(*faces[f]);
      // Every edge but the first one met has a record.
      EdgeTessellationMap records;
      for (size_t k = 1; k < walk.size(); ++k)
        if (walk[k] != walk.front()) records.emplace(walk[k], EdgeTessellation());
      std::vector<const IEdge*> expected;
      for (size_t k = 0; k < walk.size(); ++k) {
        bool before = false;
        for (size_t j = 0; j < k; ++j) before = before || walk[j] == walk[k];
        seamSeen = seamSeen || before;
        if (!before && records.count(walk[k]) != 0) expected.push_back(walk[k]);
      }
      EXPECT_EQ(FaceEdges(*faces[f], records), expected) << "face " << f;
    }
  }
  // A face that meets an edge twice was among them.
  EXPECT_TRUE(seamSeen);
}

}  // namespace
