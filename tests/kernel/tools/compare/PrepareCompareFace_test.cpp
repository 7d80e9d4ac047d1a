/*
 * Checks what PrepareCompareFace adds to a face record: tessellation, parameter values, loop and
 * edge records, boxes and the triangle tree. The fixture puts two records into one face tree, the
 * first over a body chosen by the test, and places the tessellation parameters in the global run
 * state, where preparation needs them. Further tests cover a second call, loops without edges and
 * refused input, which leaves the record unprepared.
 */
#include "tools/compare/PrepareCompareFace.h"

#include <gtest/gtest.h>

#include <functional>

#include "QmSampleBodies.h"
#include "product/QmKernelStart.h"
#include "representation/QmBrepModel.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmSolidFaceTessData.h"
#include "tools/compare/QmCompareBox.h"
#include "tools/compare/QmCompareFaceNode.h"
#include "tools/compare/QmCompareFaceTessellation.h"
#include "tools/compare/QmCompareRunState.h"

using namespace QmKernelTools::Compare;

namespace {

// Two compared faces in one face tree, the first over the body given, with
// the run's tessellation parameters.
class PrepareCompareFaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    // The global run state now refers to a member of this fixture, so TearDown has to reset it
    // before the fixture ends.
    CompareRunState().m_pParameters = &parameters;
  }
  // The tree goes first because its records point at the models; the models follow while the
  // kernel is still running.
  void TearDown() override {
    root.reset();
    for (auto& m : models) m = nullptr;
    CompareRunState() = QmCompareRunState();
    StopKernel();
  }
  void Build(QmBrepData* first) {
    QmBrepData* bodies[2] = {first, CreateSampleFaceWithHole()};
    QmTArray<QmCompareFaceData*> records;
    for (int k = 0; k < 2; ++k) {
      QmBrepModel* created = nullptr;
      ASSERT_EQ(QmBrepModel::Create(bodies[k], 0, created), 0u);
      models[k] = created;
      auto* record = new QmCompareFaceData;
      record->m_pItem = created;
      // The first box is much smaller than the face it stands for, so the growth of the box and of
      // the tree above it becomes visible. The second lies well away, which keeps the two records
      // apart in the tree.
      record->m_oBox = k == 0 ? QmgBox(0, 0, 0, 0.1, 0.1, 0.1) : QmgBox(10, 10, 10, 11, 11, 11);
      records.Append(record);
    }
    ASSERT_EQ(BuildCompareFaceTree(records, root), 0);
    face = records[0];
  }

  QmGraphicParameters parameters{500.0, 20.0, 5};
  QmCstPtr<QmBrepModel> models[2];
  std::unique_ptr<QmCompareFaceNode> root;
  QmCompareFaceData* face = nullptr;
};

}  // namespace

TEST_F(PrepareCompareFaceTest, AFaceGetsItsTessellationRecordsAndTreeOnce) {
  Build(CreateSampleFaceWithHole());
  ASSERT_EQ(PrepareCompareFace(*face), 0);
  ASSERT_EQ(face->m_eMatchingType, kMatchingUndecided);
  ASSERT_EQ(face->m_uiPreparationLevel, 1u);
  EXPECT_GT(face->m_dDistanceAllowance, 0.0);
  const QmCompareFaceTessellation tessellation(*face);
  ASSERT_TRUE(tessellation.IsUsable());
  EXPECT_GT(tessellation.GetTriangleCount(), 0u);
  // One parameter pair per pool point, with three coordinates to a point.
  EXPECT_EQ(face->m_aUV.GetCount(), tessellation.GetPool()->GetCoordinates()->GetCount() / 3);
  // Two loops of four co-edges, each on its boundary polyline.
  ASSERT_EQ(face->m_aLoops.size(), 2u);
  EXPECT_EQ(face->m_uiPendingLoops, 2u);
  for (const QmCompareLoopData& loop : face->m_aLoops) {
    ASSERT_EQ(loop.m_aEdges.size(), 4u);
    EXPECT_EQ(loop.m_uiPendingEdges, 4u);
    EXPECT_EQ(loop.m_eState, kMatchingUndecided);
    for (const QmCompareEdgeData& edge : loop.m_aEdges) {
      ASSERT_NE(edge.m_pPolyline, nullptr);
      EXPECT_GE(edge.m_pPolyline->m_aIndexes.GetCount(), 2u);
      // A straight side with two points still gets 10 samples; a polyline of 25 points would get
      // 25.
      EXPECT_EQ(edge.m_aSampleStates.GetCount(), std::max(edge.m_pPolyline->m_aIndexes.GetCount(), 10u));
      EXPECT_EQ(edge.m_uiPendingSamples, edge.m_aSampleStates.GetCount());
      EXPECT_EQ(edge.m_pFace, face);
      // Edges point back at the loop record inside the face's own vector, so that vector must not
      // be resized or copied once the edges are linked.
      EXPECT_EQ(edge.m_pLoop, &loop);
      // If adding the edge's box leaves the loop's box unchanged, the loop's box already contains
      // it. The root's box is checked the same way further down.
      QmgBox both = loop.m_oBox;
      AddBoxToCompareBox(both, edge.m_oBox);
      EXPECT_EQ(both, loop.m_oBox);
    }
  }
  // The square [0, 4]^2 widened by the allowance; the tree above it grows.
  EXPECT_DOUBLE_EQ(face->m_oBox.m_min.m_dX, -face->m_dDistanceAllowance);
  EXPECT_DOUBLE_EQ(face->m_oBox.m_max.m_dY, 4.0 + face->m_dDistanceAllowance);
  QmgBox grown = root->m_oBox;
  AddBoxToCompareBox(grown, face->m_oBox);
  EXPECT_EQ(grown, root->m_oBox);
  // The triangle tree lists every triangle once.
  uint32_t listed = 0;
  // The lambda calls itself, so it needs a named std::function to capture by reference. Triangles
  // are counted on inner nodes as well as on leaves, and an inner node must have both children.
  std::function<void(const QmCompareTriangleNode&)> count = [&](const QmCompareTriangleNode& node) {
    listed += node.m_aTriangles.GetCount();
    if (!node.IsLeaf()) {
      count(*node.m_pFirst);
      count(*node.m_pSecond);
    }
  };
  count(face->m_oTriangleTree);
  EXPECT_EQ(listed, tessellation.GetTriangleCount());

  // Again: nothing changes.
  const QmArrayOfTessData* set = face->m_pTessellation.Get();
  ASSERT_EQ(PrepareCompareFace(*face), 0);
  EXPECT_EQ(face->m_pTessellation.Get(), set);
}

TEST_F(PrepareCompareFaceTest, APointLoopKeepsADefaultRecordButCounts) {
  Build(CreateSampleSphere());
  ASSERT_EQ(PrepareCompareFace(*face), 0);
  ASSERT_EQ(face->m_uiPreparationLevel, 1u);
  // Two of the sphere's three loops have no edges. They keep a null loop pointer and an invalid
  // box, so code that walks the loops must allow for both, yet they still count as pending.
  ASSERT_EQ(face->m_aLoops.size(), 3u);
  EXPECT_EQ(face->m_uiPendingLoops, 3u);
  int defaults = 0;
  for (const QmCompareLoopData& loop : face->m_aLoops)
    if (loop.m_pLoop.Get() == nullptr) {
      ++defaults;
      EXPECT_TRUE(loop.m_aEdges.empty());
      EXPECT_FALSE(loop.m_oBox.IsValid());
    }
  EXPECT_EQ(defaults, 2);
}

TEST_F(PrepareCompareFaceTest, AModelOfSeveralFacesOrWithoutParametersIsRefused) {
  Build(CreateSampleUnitCube());
  // The cube's model has six faces, while a record stands for one. The refusal leaves the state
  // undecided and the level at 0, just as before the call.
  EXPECT_EQ(PrepareCompareFace(*face), -1);
  EXPECT_EQ(face->m_uiPreparationLevel, 0u);
  EXPECT_EQ(face->m_eMatchingType, kMatchingUndecided);
  EXPECT_EQ(face->m_pTessellation.Get(), nullptr);
  CompareRunState().m_pParameters = nullptr;
  // This record stands for the sample face with a hole, which is a single face, so the missing
  // parameters are the reason it is refused.
  QmCompareFaceData& other = *root->m_pSecond->m_pFace;
  EXPECT_EQ(PrepareCompareFace(other), -1);
  EXPECT_EQ(other.m_uiPreparationLevel, 0u);
}
