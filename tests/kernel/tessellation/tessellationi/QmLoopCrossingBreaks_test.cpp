#include "tessellation/tessellationi/QmLoopCrossingBreaks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/QmCountedPtrLists.h"
#include "QmSampleBodies.h"
#include "tessellation/QmArrayOfTessData.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tessellation/QmStripe.h"
#include "tessellation/tessellationi/QmEdgeTessellationMap.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"

namespace {

struct UV {
  double u;
  double v;
};

// A face record of one loop of one stripe through the points, on the edge
// of the number given (-1: none), their pool indexes from the first given.
QmSolidFaceTessData* LoopRecord(const std::vector<UV>& points, int firstIndex, int32_t edgeNumber) {
  QmCstPtr<QmStripe> stripe(new QmStripe);
  for (size_t k = 0; k < points.size(); ++k) {
    stripe->m_aIndexes.Append(firstIndex + 3 * static_cast<int>(k));
    stripe->m_aParameters.Append(points[k].u);
    stripe->m_aParameters.Append(points[k].v);
  }
  stripe->m_iNext = edgeNumber;
  QmCstPtr<QmArrayOfStripes> loop(new QmArrayOfStripes);
  loop->Add(stripe.Get());
  auto* record = new QmSolidFaceTessData;
  record->AddLoop(loop.Get());
  return record;
}

// A zigzag up a thin band: every segment overlaps every other in u, so
// the sweep tests all their pairs, and none crosses another.
std::vector<UV> Zigzag(int points) {
  std::vector<UV> out;
  for (int k = 0; k < points; ++k) out.push_back({0.25 + 0.5 * (k % 2), 0.01 * k});
  return out;
}

// A bow tie: its first and third segments cross.
const std::vector<UV> kBowTie = {{0.1, 0.1}, {0.9, 0.9}, {0.9, 0.1}, {0.1, 0.9}};

TEST(LoopCrossingBreaks, EachFaceIsSearchedWithinItsOwnBound) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  std::vector<QmFace*> faces;
  for (uint32_t i = 0; i < cube->CountFaces(); ++i) faces.push_back(cube->GetFace(i, nullptr, nullptr));
  ASSERT_GE(faces.size(), 2u);
  QmTArray<QmCoEdge*> coEdges;
  faces[1]->GetCoEdgePointers(coEdges);
  ASSERT_GT(coEdges.GetCount(), 0u);
  const QmEdge* edge = coEdges[0]->GetEdge();
  ASSERT_NE(edge, nullptr);

  // The crossing loop lies on the edge's record: points 0 to 3 in turn,
  // far apart in space, so that each crossing segment gets its middle.
  const int firstIndex = 3000;
  struct Case {
    const char* name;
    int zigzagPoints;  // of the face searched first (0: no record)
    uint64_t bound;
    uint32_t cutShort;
  };
  const Case cases[] = {
      {"the crossing face alone", 0, 1000, 0},
      {"after a face within the bound", 40, 1000, 0},
      // 400 points give about 80,000 pairs: the first face spends its bound.
      {"after a face that spends its bound", 400, 1000, 1},
      {"after a face that spends a larger bound", 400, 20000, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QmEdgeTessellationMap map;
    map.Init();
    const int32_t number = static_cast<int32_t>(AssignEdgeNumber(map, edge));
    QmEdgeTessellation* stored = map.Store(edge);
    for (int k = 0; k < 4; ++k) {
      QmEdgeTessPoint p;
      p.m_dParameter = k;
      p.m_oPoint = QmgVector3d(10.0 * k, 0.0, 0.0);
      p.m_uiPoolIndex = static_cast<uint32_t>(firstIndex + 3 * k);
      AppendEdgeTessPoint(stored->m_aPoints, p);
    }
    QmArrayOfTessData result;
    ResetCountedPtrArray(result.m_aTessData, static_cast<uint32_t>(faces.size()));
    result.m_aTessData.m_uiCount = static_cast<uint32_t>(faces.size());
    if (c.zigzagPoints != 0) result.m_aTessData.m_pData[0] = LoopRecord(Zigzag(c.zigzagPoints), 0, -1);
    result.m_aTessData.m_pData[1] = LoopRecord(kBowTie, firstIndex, number);

    QmLoopCrossingBreaks breaks(c.bound);
    EXPECT_EQ(breaks.Collect(faces, result, map, 0.01), 2u);
    EXPECT_EQ(breaks.GetFacesCutShort(), c.cutShort);
    const QmEdgeCurveBreaks* found = QmLoopCrossingBreaks::Find(edge);
    ASSERT_NE(found, nullptr);
    std::vector<double> added = found->m_aParameters;
    std::sort(added.begin(), added.end());
    EXPECT_EQ(added, (std::vector<double>{0.5, 2.5}));
  }
}

}  // namespace
