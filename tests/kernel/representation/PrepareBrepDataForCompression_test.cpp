/*
 * Exercises the preparation of a body for compression, which must settle undetermined loop
 * orientations, outer loops and face orientations before the consistency check gives the final
 * status. The tests make one of these unknown on a sample body, then run the preparation with the
 * service entry it needs set to null, left as registered or replaced by a double. The doubles
 * report through the global g. The service tables and tessellator settings are shared state, so
 * the fixture saves them before a test and puts them back afterwards.
 */
#include "representation/PrepareBrepDataForCompression.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "QmBrepModelTestSupport.h"
#include "QmSampleBodies.h"
#include "representation/QmCompressionPreparationServices.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "topology/QmBrepChecks.h"
#include "topology/QmLoop.h"

namespace {

// What the tessellator doubles saw. The tests stand in for the edge and
// face tessellations to count their calls and see their parameters, or
// null them to see the answer without them; everything else is the
// library's own registration.
struct Record {
  int edgeTessellations = 0;
  int tessellations = 0;
  double chordHeight = 0.0;
  double angle = 0.0;
  uint32_t faceIndex = 0;
  // Starts at a value the preparation does not write, so that a later 0 proves the flag was really
  // set.
  uint8_t contextFlag = 0xAA;
};
// The doubles are lambdas without captures and have no other way to hand their observations to a
// test.
Record g;

class PrepareForCompressionTest : public ::testing::Test {
 protected:
  // The tables are saved before the flag entry is replaced; in the other order the double would be
  // saved and would outlive the test.
  void SetUp() override {
    g = Record();
    m_savedTessellator = TessellatorSettings();
    m_saved = std::make_unique<breptest::SavedServiceTables>();
    CompressionPreparationServices().setTessContextFlag = [](uint8_t flag) { g.contextFlag = flag; };
  }
  // The settings need restoring too, because a preparation run writes the context's scaled
  // tolerances into the tessellator.
  void TearDown() override {
    SetTessGranularity(m_savedTessellator.m_dGranularity);
    SetTessSmallestFaceThickness(m_savedTessellator.m_dSmallestFaceThickness);
    m_saved.reset();
  }
  // The edge tessellation settles every undetermined loop of the face.
  static void UseEdgeTessellation() {
    // Orientation 2 stands for undetermined. Only those loops are set to 1, so an orientation that
    // is already known survives the call.
    CompressionPreparationServices().computeEdgeTessellation = [](QmFace& face, QmTopoContext&) {
      ++g.edgeTessellations;
      for (uint32_t i = 0; i < face.GetNumberOfLoops(); ++i)
        if (face.GetLoop(i)->GetOrientation() == 2) face.GetLoop(i)->SetOrientation(1);
      return 0u;
    };
  }
  // The face tessellation fixes the outer loop to the first one.
  static void UseFaceTessellation() {
    // Keeps the parameters of the latest call only, while the counter adds up over calls.
    CompressionPreparationServices().tessellateFace = [](QmFace& face, uint32_t index, QmShell&, QmBrepData&,
                                                         QmGraphicParameters& p) {
      ++g.tessellations;
      g.chordHeight = p.m_dChordHeight;
      g.angle = p.m_dAngle;
      g.faceIndex = index;
      face.SetOuterLoopIndex(0);
      return 0u;
    };
  }
  static QmFace& FaceOf(QmBrepData& body, uint32_t index) {
    QmFace* face = body.GetFace(index, nullptr, nullptr);
    EXPECT_NE(face, nullptr);
    return *face;
  }

  QmTessellatorSettings m_savedTessellator;
  std::unique_ptr<breptest::SavedServiceTables> m_saved;
};

// Bodies that do not need the face tessellation run with its entry at null, so their success
// proves that the preparation never asked for it.
TEST_F(PrepareForCompressionTest, EverySampleBodyPassesWithTheConsistencyAnswer) {
  // The sphere's face has three loops (the seam and the two poles) and no
  // known outer loop: only the face tessellation can tell it, the
  // registered one or the test's double.
  const auto registered = CompressionPreparationServices().tessellateFace;
  ASSERT_NE(registered, nullptr);
  const struct {
    const char* name;
    QmBrepData* (*make)();
    bool needsFaceTessellation;
  } bodies[] = {
      {"cube", &CreateSampleUnitCube, false},
      {"cylinder", &CreateSampleCylinder, false},
      {"sphere", &CreateSampleSphere, true},
      {"torus", &CreateSampleTorus, false},
      {"face with hole", &CreateSampleFaceWithHole, false},
      {"non-manifold", &CreateSampleNonManifoldBody, false},
      {"open shell", &CreateSampleOpenShell, false},
  };
  for (const auto& b : bodies) {
    SCOPED_TRACE(b.name);
    QmCstPtr<QmBrepData> body(b.make());
    ASSERT_TRUE(body);
    // A start value that is neither success nor one of the expected codes shows that the call
    // writes the status.
    uint32_t status = 0xAB;
    CompressionPreparationServices().tessellateFace = nullptr;
    if (b.needsFaceTessellation) {
      // The return value tells only success or failure; the status names the step that failed,
      // here 14 for an outer loop that stays unknown.
      EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0xFFFFFFFFu);
      EXPECT_EQ(status, 14u);
      CompressionPreparationServices().tessellateFace = registered;
      EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0u);
      EXPECT_EQ(status, QmCheckBrepDataConsistency(*body, 4, nullptr));
      // An unknown outer loop is set as -1 and read back as 0xFFFF.
      EXPECT_NE(FaceOf(*body, 0).GetOuterLoopIndex(), 0xFFFF);
      // The run above has stored an outer loop. Without this reset the next run would find it
      // known, the double would not be called and its count would stay at 0 instead of 1.
      FaceOf(*body, 0).SetOuterLoopIndex(-1);
      UseFaceTessellation();
    }
    // g lives through the whole loop over the bodies, so the count has to restart for each one.
    g.tessellations = 0;
    EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0u);
    EXPECT_EQ(status, QmCheckBrepDataConsistency(*body, 4, nullptr));
    EXPECT_EQ(g.contextFlag, 0);
    // Every loop orientation is known: no edge tessellation.
    EXPECT_EQ(g.edgeTessellations, 0);
    EXPECT_EQ(g.tessellations, b.needsFaceTessellation ? 1 : 0);
  }
}

// The context flag is already 0 when the call fails, so it is cleared before the topology context
// is looked at.
TEST_F(PrepareForCompressionTest, WithoutTopologyContextFailsAtOnce) {
  QmCstPtr<QmBrepData> body(breptest::NewBody(nullptr, 0));
  uint32_t status = 0;
  EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0xFFFFFFFFu);
  EXPECT_EQ(status, 0xFFFFFFFFu);
  EXPECT_EQ(g.contextFlag, 0);
}

TEST_F(PrepareForCompressionTest, UndeterminedLoopsAreWorkedOut) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  ASSERT_TRUE(body);
  QmLoop* loop = FaceOf(*body, 3).GetLoop(0);
  // One undetermined loop on one face is enough to make the preparation ask for the edge
  // tessellation.
  loop->SetOrientation(2);
  uint32_t status = 0;
  // Without the edge tessellation the loop stays undetermined: 4.
  const auto registered = CompressionPreparationServices().computeEdgeTessellation;
  ASSERT_NE(registered, nullptr);
  CompressionPreparationServices().computeEdgeTessellation = nullptr;
  EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0xFFFFFFFFu);
  EXPECT_EQ(status, 4u);
  // The registered one tells the orientation from the loop's UV polygon.
  CompressionPreparationServices().computeEdgeTessellation = registered;
  EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0u);
  EXPECT_EQ(loop->GetOrientation(), 1);
  // The registered entry has just settled the loop, so it is made undetermined again to give the
  // double something to do.
  loop->SetOrientation(2);
  UseEdgeTessellation();
  EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0u);
  EXPECT_EQ(g.edgeTessellations, 1);
  EXPECT_EQ(loop->GetOrientation(), 1);
  EXPECT_EQ(status, QmCheckBrepDataConsistency(*body, 4, nullptr));
}

TEST_F(PrepareForCompressionTest, UndeterminedOuterLoopIsTessellatedOnce) {
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  ASSERT_TRUE(body);
  QmFace& face = FaceOf(*body, 0);
  ASSERT_EQ(face.GetNumberOfLoops(), 2u);
  face.SetOuterLoopIndex(-1);
  QmTopoContext& context = *body->GetTopoContext();
  // A precondition of the checks further down: tolerances found set after the run can then only
  // come from the run itself.
  ASSERT_FALSE(context.AreTolerancesSet());
  uint32_t status = 0;
  // Without the face tessellation the outer loop stays unknown: 14.
  CompressionPreparationServices().tessellateFace = nullptr;
  EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0xFFFFFFFFu);
  EXPECT_EQ(status, 14u);
  EXPECT_EQ(face.GetOuterLoopIndex(), 0xFFFF);
  // The context took the session's tolerances, and the tessellator the
  // context's scaled ones.
  EXPECT_TRUE(context.AreTolerancesSet());
  // The granularity is held in the context's own units: 0.001 divided by the scale, so 0.0005 at a
  // scale of 2. The tessellator receives the scaled value instead.
  EXPECT_DOUBLE_EQ(context.GetGranularity(), 0.001 / context.GetScale());
  EXPECT_DOUBLE_EQ(TessellatorSettings().m_dGranularity, context.GetScaledGranularity());
  EXPECT_DOUBLE_EQ(TessellatorSettings().m_dSmallestFaceThickness, context.GetScaledSmallestFaceThickness());

  UseFaceTessellation();
  face.SetOuterLoopIndex(-1);
  EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0u);
  EXPECT_EQ(status, QmCheckBrepDataConsistency(*body, 4, nullptr));
  // One call settles the face, although it has two loops.
  EXPECT_EQ(g.tessellations, 1);
  EXPECT_EQ(g.faceIndex, 0u);
  EXPECT_EQ(face.GetOuterLoopIndex(), 0u);
  // The chord height is 100 times the larger of the two tolerances. With 0.001 on the body and
  // 0.002 on the face it would be 0.2.
  EXPECT_DOUBLE_EQ(g.chordHeight, 100.0 * std::max(body->GetTolerance(), face.GetTolerance()));
  EXPECT_DOUBLE_EQ(g.angle, 10.0);
}

TEST_F(PrepareForCompressionTest, UndeterminedFaceOrientationsAreWorkedOutByTheBodyChecks) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  ASSERT_TRUE(body);
  QmShell* shell = body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0].Get();
  const uint8_t known = shell->m_aFaceOrientations[4];
  // For a face orientation, too, 2 means undetermined. The old value is kept above because the
  // checks must arrive at exactly that one again, not just at some known value.
  shell->m_aFaceOrientations[4] = 2;
  uint32_t status = 0;
  EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0u);
  EXPECT_EQ(status, QmCheckBrepDataConsistency(*body, 4, nullptr));
  EXPECT_EQ(shell->m_aFaceOrientations[4], known);
}

TEST_F(PrepareForCompressionTest, OuterLoopOfFacesWithoutOrWithOneLoop) {
  QmCstPtr<QmBrepData> body(CreateSampleUnitCube());
  ASSERT_TRUE(body);
  QmTopoContext& context = *body->GetTopoContext();
  QmShell& shell = *body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0];
  QmFace& one = FaceOf(*body, 1);
  one.SetOuterLoopIndex(-1);
  // A single loop can only be the outer one, so index 0 is given without a tessellation.
  EXPECT_EQ(ComputeFaceOuterLoopByTessellation(context, shell, one, 1, 0.1, *body), 0u);
  EXPECT_EQ(one.GetOuterLoopIndex(), 0u);
  QmCstPtr<QmFace> none(new QmFace);
  // Starts from a stale index to show that a face without loops is reset to unknown, which still
  // counts as success.
  none->SetOuterLoopIndex(3);
  EXPECT_EQ(ComputeFaceOuterLoopByTessellation(context, shell, *none, 6, 0.1, *body), 0u);
  EXPECT_EQ(none->GetOuterLoopIndex(), 0xFFFF);
  EXPECT_EQ(g.tessellations, 0);
  // Two loops without the face tessellator: not available.
  const auto registered = CompressionPreparationServices().tessellateFace;
  CompressionPreparationServices().tessellateFace = nullptr;
  QmCstPtr<QmBrepData> hole(CreateSampleFaceWithHole());
  ASSERT_TRUE(hole);
  EXPECT_EQ(ComputeFaceOuterLoopByTessellation(*hole->GetTopoContext(),
                                               *hole->m_aConnexes.m_pData[0]->m_aShells.m_pData[0],
                                               FaceOf(*hole, 0), 0, 0.1, *hole),
            0xFFFFFFFFu);
  // A failed call leaves the outer loop unknown.
  EXPECT_EQ(FaceOf(*hole, 0).GetOuterLoopIndex(), 0xFFFF);
  // The registered face tessellation tells the outer one from the hole.
  CompressionPreparationServices().tessellateFace = registered;
  EXPECT_EQ(ComputeFaceOuterLoopByTessellation(*hole->GetTopoContext(),
                                               *hole->m_aConnexes.m_pData[0]->m_aShells.m_pData[0],
                                               FaceOf(*hole, 0), 0, 0.1, *hole),
            0u);
  EXPECT_EQ(FaceOf(*hole, 0).GetOuterLoopIndex(), 0u);
}

}  // namespace
