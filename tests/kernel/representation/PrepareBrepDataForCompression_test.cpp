#include "representation/PrepareBrepDataForCompression.h"

#include <gtest/gtest.h>

#include <vector>

#include "QmBrepModelTestSupport.h"
#include "representation/QmCompressionPreparationServices.h"
#include "tessellation/QmBrepTessellators.h"
#include "tessellation/QmGraphicParameters.h"
#include "topology/QmLoop.h"

namespace {

// Stand-ins for the topology fields the preparation reads.
class FakeLoop : public QmLoop {
 public:
  uint8_t orientation = 0;
  // What the edge tessellation settles an undetermined orientation to.
  uint8_t settled = 1;
};
class FakeFace : public QmFace {
 public:
  std::vector<QmCstPtr<FakeLoop>> loops;
  uint16_t outer = 0;
  double tolerance = 0.0;
  // What the tessellation fixes the outer loop to.
  uint16_t fixedOuter = 1;
};

struct Record {
  int edgeTessellations = 0;
  int tessellations = 0;
  double chordHeight = 0.0;
  double angle = 0.0;
  uint32_t faceIndex = 0;
  int secondChecks = 0;
  uint32_t firstAnswer = 0;
  uint32_t secondAnswer = 0;
  uint8_t contextFlag = 0xAA;
  uint32_t consistencyOptions = 0;
  int sessionTolerances = 0;
};
Record g;

class PrepareForCompressionTest : public breptest::BrepModelTest {
 protected:
  void SetUp() override {
    breptest::BrepModelTest::SetUp();
    g = Record();
    CompressionPreparationServices() = QmCompressionPreparationServices();
    QmBrepDataServices& b = BrepDataServices();
    b.countLoops = [](const QmFace& f) { return static_cast<uint32_t>(static_cast<const FakeFace&>(f).loops.size()); };
    b.getLoop = [](const QmFace& f, uint32_t i) -> QmLoop* { return static_cast<const FakeFace&>(f).loops[i].Get(); };
    b.getTolerance = [](const QmBody&) { return 0.01; };
    b.checkConsistency = [](QmBrepData&, uint32_t options, void*) {
      g.consistencyOptions = options;
      return 77u;
    };
    QmCompressionPreparationServices& s = CompressionPreparationServices();
    s.setTessContextFlag = [](uint8_t flag) { g.contextFlag = flag; };
    s.loopOrientation = [](const QmLoop& l) { return static_cast<const FakeLoop&>(l).orientation; };
    s.outerLoopIndex = [](const QmFace& f) { return static_cast<const FakeFace&>(f).outer; };
    s.setOuterLoopIndex = [](QmFace& f, uint16_t i) { static_cast<FakeFace&>(f).outer = i; };
    s.faceTolerance = [](const QmFace& f) { return static_cast<const FakeFace&>(f).tolerance; };
    s.computeEdgeTessellation = [](QmFace& f, QmTopoContext&) {
      ++g.edgeTessellations;
      for (auto& l : static_cast<FakeFace&>(f).loops)
        if (l->orientation == 2) l->orientation = l->settled;
      return 0u;
    };
    s.firstBodyCheck = [](QmBrepData&) { return g.firstAnswer; };
    s.secondBodyCheck = [](QmBrepData&) {
      ++g.secondChecks;
      return g.secondAnswer;
    };
    s.setTolerancesFromSession = [](QmTopoContext& c) {
      ++g.sessionTolerances;
      c.m_dGranularity = 0.5;
      c.m_dSmallestFaceThickness = 0.25;
      c.m_ucTolerancesSet = 1;
    };
    s.tessellateFace = [](QmFace& f, uint32_t index, QmShell&, QmBrepData&, QmGraphicParameters& p) {
      ++g.tessellations;
      g.chordHeight = p.m_dChordHeight;
      g.angle = p.m_dAngle;
      g.faceIndex = index;
      auto& face = static_cast<FakeFace&>(f);
      face.outer = face.fixedOuter;
      return 0u;
    };
  }
  void TearDown() override {
    CompressionPreparationServices() = QmCompressionPreparationServices();
    SetTessGranularity(0.0);
    SetTessSmallestFaceThickness(0.0);
    breptest::BrepModelTest::TearDown();
  }
  // A body of one shell with n faces of the given loop counts.
  QmCstPtr<QmBrepData> Body(std::initializer_list<int> loopCounts, bool withContext = true) {
    QmCstPtr<QmTopoContext> context(withContext ? new QmTopoContext : nullptr);
    if (context) context->m_dScale = 2.0;
    QmCstPtr<QmBrepData> body(breptest::NewBody(context.Get(), 0));
    QmShell* shell = body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0].Get();
    for (int n : loopCounts) {
      auto* face = new FakeFace;
      for (int i = 0; i < n; ++i) face->loops.emplace_back(new FakeLoop);
      AddToCountedPtrArray(shell->m_aFaces, face);
      shell->m_aFaceOrientations.Append(0);
      faces.push_back(face);
    }
    return body;
  }
  std::vector<FakeFace*> faces;
};

TEST_F(PrepareForCompressionTest, KnownLoopsPassWithTheConsistencyAnswer) {
  QmCstPtr<QmBrepData> body = Body({1, 2, 0});
  body->GetTopoContext()->m_bCompressed = true;
  uint32_t status = 0;
  EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0u);
  EXPECT_EQ(status, 77u);
  EXPECT_EQ(g.consistencyOptions, 4u);
  EXPECT_EQ(g.contextFlag, 1);
  EXPECT_EQ(g.edgeTessellations, 0);
  EXPECT_EQ(g.tessellations, 0);
  EXPECT_EQ(g.secondChecks, 0);  // no undetermined face orientation
}

TEST_F(PrepareForCompressionTest, WithoutTopologyContextFailsAtOnce) {
  QmCstPtr<QmBrepData> body = Body({1}, false);
  uint32_t status = 0;
  EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0xFFFFFFFFu);
  EXPECT_EQ(status, 0xFFFFFFFFu);
  EXPECT_EQ(g.contextFlag, 0);
}

TEST_F(PrepareForCompressionTest, UndeterminedLoopsAreWorkedOut) {
  QmCstPtr<QmBrepData> body = Body({2});
  faces[0]->loops[1]->orientation = 2;
  uint32_t status = 0;
  EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0u);
  EXPECT_EQ(g.edgeTessellations, 1);
  EXPECT_EQ(faces[0]->loops[1]->orientation, 1);
  // A loop that stays undetermined gives 4.
  faces[0]->loops[0]->orientation = 2;
  faces[0]->loops[0]->settled = 2;
  EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0xFFFFFFFFu);
  EXPECT_EQ(status, 4u);
}

TEST_F(PrepareForCompressionTest, UndeterminedOuterLoopIsTessellatedOnce) {
  QmCstPtr<QmBrepData> body = Body({1, 2});
  faces[0]->outer = 0xFFFF;
  faces[1]->outer = 0xFFFF;
  faces[1]->tolerance = 0.03;  // larger than the body's 0.01
  uint32_t status = 0;
  EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0u);
  EXPECT_EQ(faces[0]->outer, 0);  // one loop: no tessellation
  EXPECT_EQ(faces[1]->outer, 1);
  EXPECT_EQ(g.tessellations, 1);
  EXPECT_EQ(g.faceIndex, 1u);
  EXPECT_DOUBLE_EQ(g.chordHeight, 3.0);
  EXPECT_DOUBLE_EQ(g.angle, 10.0);
  EXPECT_EQ(g.sessionTolerances, 1);
  EXPECT_DOUBLE_EQ(TessellatorSettings().m_dGranularity, 1.0);  // scale 2 x 0.5
  EXPECT_DOUBLE_EQ(TessellatorSettings().m_dSmallestFaceThickness, 0.5);

  // A tessellation that cannot tell the outer loop gives 14.
  faces[1]->outer = 0xFFFF;
  faces[1]->fixedOuter = 0xFFFF;
  EXPECT_EQ(PrepareBrepDataForCompression(*body, status), 0xFFFFFFFFu);
  EXPECT_EQ(status, 14u);
  EXPECT_EQ(g.sessionTolerances, 1);  // the context keeps its tolerances
}

TEST_F(PrepareForCompressionTest, BodyChecks) {
  struct Case {
    bool undeterminedFace;
    uint32_t first, second;
    uint32_t result, status;
    int secondChecks;
  } cases[] = {
      {false, 0, 9, 0, 77, 0},
      {true, 0, 0, 0, 77, 1},
      {true, 0, 9, 0xFFFFFFFFu, 9, 1},
      {true, 5, 9, 0xFFFFFFFFu, 5, 0},
      {false, 5, 0, 0xFFFFFFFFu, 5, 0},
  };
  for (const Case& c : cases) {
    faces.clear();
    QmCstPtr<QmBrepData> body = Body({1});
    body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0]->m_aFaceOrientations[0] = c.undeterminedFace ? 2 : 1;
    g.firstAnswer = c.first;
    g.secondAnswer = c.second;
    g.secondChecks = 0;
    uint32_t status = 0;
    EXPECT_EQ(PrepareBrepDataForCompression(*body, status), c.result);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(g.secondChecks, c.secondChecks);
  }
}

TEST_F(PrepareForCompressionTest, OuterLoopOfFacesWithoutOrWithOneLoop) {
  QmCstPtr<QmBrepData> body = Body({0, 1});
  QmTopoContext& context = *body->GetTopoContext();
  QmShell& shell = *body->m_aConnexes.m_pData[0]->m_aShells.m_pData[0];
  faces[0]->outer = 3;
  EXPECT_EQ(ComputeFaceOuterLoopByTessellation(context, shell, *faces[0], 0, 0.1, *body), 0u);
  EXPECT_EQ(faces[0]->outer, 0xFFFF);
  faces[1]->outer = 0xFFFF;
  EXPECT_EQ(ComputeFaceOuterLoopByTessellation(context, shell, *faces[1], 1, 0.1, *body), 0u);
  EXPECT_EQ(faces[1]->outer, 0);
  EXPECT_EQ(g.tessellations, 0);
  // Without the tessellator the status says it is not available.
  CompressionPreparationServices().tessellateFace = nullptr;
  faces.clear();
  QmCstPtr<QmBrepData> two = Body({2});
  EXPECT_EQ(ComputeFaceOuterLoopByTessellation(*two->GetTopoContext(),
                                               *two->m_aConnexes.m_pData[0]->m_aShells.m_pData[0], *faces[0], 0,
                                               0.1, *two),
            0xFFFFFFFFu);
  EXPECT_EQ(faces[0]->outer, 0xFFFF);
}

}  // namespace
