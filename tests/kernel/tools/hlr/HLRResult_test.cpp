// The hidden-line results: one per model, each stretch once with its faces,
// edge and tag, the loops of flagged faces, and new results at each call.
#include "tools/hlr/HLRResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmPointerAttribute.h"
#include "kernel/tools/hlr/HLRTestSupport.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "tessellation/Qm3DTessData.h"
#include "tools/hlr/HLRElement.h"
#include "tools/hlr/HLRMap.h"
#include "tools/map/FaceEdgeIndex.h"

namespace {

using namespace QmKernelTools::HLR;

class HLRResultTest : public hlrtest::HLRTest {};

// Each B-rep edge of the cube is handed out once (under the first face met)
// with both its faces; the tags follow the faces; a second call makes new
// curves.
TEST_F(HLRResultTest, EdgesComeOutOnceWithBothFacesAndTheirTags) {
  QmCstPtr<QmBrepModel> cube = hlrtest::Meshed(CreateSampleUnitCube());
  const struct {
    const char* name;
    std::vector<int> tags;
  } cases[] = {{"no tag", {}}, {"one tag", {7}}, {"a tag a face", {10, 11, 12, 13, 14, 15}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HLRMap map;
    map.SetView(hlrtest::ViewFrom(1, 2, 3, 1, 0, 0), QmMatrix(), 0, 0);
    QmTArray<int> tags;
    for (int t : c.tags) tags.Append(t);
    ASSERT_EQ(map.AddModel(cube.Get(), nullptr, 5, tags), 0);
    ASSERT_EQ(map.Compute(), 0);
    const std::vector<HLRResult*> first = Results(map);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0]->m_iObjectId, 5);
    std::map<const QmEdge*, std::set<uint32_t>> facesOfEdge;
    for (const HLRCurvePiece& piece : first[0]->m_aPieces) {
      ASSERT_NE(piece.m_pEdge, nullptr);
      EXPECT_NE(piece.m_uFace1Number, kHLRNone);
      EXPECT_NE(piece.m_uFace2Number, kHLRNone);
      EXPECT_NE(piece.m_uFace1Number, piece.m_uFace2Number);
      EXPECT_NE(piece.m_pFace1, nullptr);
      EXPECT_NE(piece.m_pFace2, nullptr);
      facesOfEdge[piece.m_pEdge].insert({piece.m_uFace1Number, piece.m_uFace2Number});
      if (c.tags.empty()) {
        EXPECT_EQ(piece.m_iTag, 0);
      } else if (c.tags.size() == 1) {
        EXPECT_EQ(piece.m_iTag, 7);
      } else {
        EXPECT_TRUE(piece.m_iTag == 10 + static_cast<int>(piece.m_uFace1Number) ||
                    piece.m_iTag == 10 + static_cast<int>(piece.m_uFace2Number));
      }
    }
    EXPECT_EQ(facesOfEdge.size(), 12u);
    for (const auto& [edge, faces] : facesOfEdge) EXPECT_EQ(faces.size(), 2u);
    const std::vector<HLRResult*> second = Results(map);
    ASSERT_EQ(second.size(), 1u);
    ASSERT_EQ(second[0]->m_aPieces.size(), first[0]->m_aPieces.size());
    for (size_t k = 0; k < first[0]->m_aPieces.size(); ++k)
      EXPECT_NE(second[0]->m_aPieces[k].m_pCurve.Get(), first[0]->m_aPieces[k].m_pCurve.Get());
  }
}

// A flagged face with a hole, seen from above: its pieces close into an
// outer loop turning counter-clockwise and a hole turning clockwise.
TEST_F(HLRResultTest, FlaggedFaceGetsItsOuterLoopAndHole) {
  QmCstPtr<QmBrepModel> model = hlrtest::Meshed(CreateSampleFaceWithHole());
  QmCstPtr<QmKernelTools::Map::FaceEdgeIndex> index(new QmKernelTools::Map::FaceEdgeIndex);
  ASSERT_EQ(index->Build(model->GetBrepData(), static_cast<Qm3DTessData*>(model->GetTessellation())), 0);
  index->m_oFaces.m_aFlags[0] = 1;
  model->AddAdditionalData(new QmPointerAttribute(kQmKindFaceEdgeIndex, index.Get(), 1, 0));
  HLRMap map;
  map.SetView(QmMatrix(), QmMatrix(), 0, 0);
  const std::vector<HLRResult*> results = Run(map, {{model.Get(), nullptr}});
  ASSERT_EQ(results.size(), 1u);
  const HLRResult& result = *results[0];
  for (const HLRCurvePiece& piece : result.m_aPieces) {
    EXPECT_EQ(piece.m_bOfFlaggedFace, 1);
    EXPECT_EQ(piece.m_bFace1Flagged, 1);
  }
  ASSERT_EQ(result.m_mFaceLoops.size(), 1u);
  EXPECT_EQ(result.m_mFaceLoops.begin()->first, index->GetFace(0));
  const std::vector<HLRLoop>& loops = result.m_mFaceLoops.begin()->second;
  ASSERT_EQ(loops.size(), 2u);
  std::vector<const QmgCurve*> curves;
  for (const HLRCurvePiece& piece : result.m_aPieces) curves.push_back(piece.m_pCurve.Get());
  std::vector<double> areas;
  for (const HLRLoop& loop : loops) {
    double area = 0.0;
    ASSERT_EQ(HLRResult::ComputeLoopArea(curves, loop, area), 0);
    areas.push_back(area);
  }
  std::sort(areas.begin(), areas.end());
  EXPECT_NEAR(areas[0], -4.0, 1e-6);
  EXPECT_NEAR(areas[1], 16.0, 1e-6);

  // A loop of a curve that is not a polyline has no area.
  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), 2, &line), 0u);
  HLRLoop single;
  single.m_aCurves = {0};
  single.m_aSameSense = {true};
  double area = 1.0;
  EXPECT_EQ(HLRResult::ComputeLoopArea({line.Get()}, single, area), -1);
  EXPECT_EQ(area, 0.0);
}

}  // namespace
