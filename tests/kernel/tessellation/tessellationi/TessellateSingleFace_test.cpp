#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>

#include "TessellatorTestSupport.h"
#include "kernel/tessellation/tessinside/FaceRecordSupport.h"
#include "representation/QmCompressionPreparationServices.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/tessellationi/QmStandardTessellationDriver.h"
#include "tessellation/tessellationi/QmTessellationState.h"
#include "topology/QmConnex.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmShell.h"

namespace {

class SingleFace : public tesstest::TessSettingsFixture {
 protected:
  void TearDown() override {
    tesstest::TessSettingsFixture::TearDown();
    SetTessContextFlag(0);
    ResetTessFaceBox();
  }
};

QmShell& FirstShell(QmBrepData& body) { return *body.m_aConnexes.m_pData[0]->m_aShells.m_pData[0]; }

using facetest::Request;

TEST_F(SingleFace, EveryFaceOfTheSampleBodiesGetsItsOuterLoop) {
  // Registered for the compression preparation, which asks it for the
  // outer loop of faces with several loops.
  EXPECT_EQ(CompressionPreparationServices().tessellateFace, &TessellateSingleFace);
  for (auto& b : tesstest::SampleBodies()) {
    SCOPED_TRACE(b.m_sName);
    QmShell& shell = FirstShell(*b.m_pBody);
    for (uint32_t f = 0; f < shell.GetNumberOfFaces(); ++f) {
      QmFace& face = *shell.GetFace(f);
      face.SetOuterLoopIndex(-1);
      QmGraphicParameters p = Request(0.01, 10.0);
      EXPECT_EQ(TessellateSingleFace(face, f, shell, *b.m_pBody, p), 0u) << "face " << f;
      ASSERT_GE(face.GetOuterLoopIndexSigned(), 0) << "face " << f;
      EXPECT_LT(static_cast<uint32_t>(face.GetOuterLoopIndexSigned()), face.GetNumberOfLoops());
      // The caller's request is its own: the tessellator works on a copy.
      EXPECT_EQ(p.m_pEdgeMap, nullptr);
    }
  }
}

TEST_F(SingleFace, TheOuterLoopIsFoundWhereverItStands) {
  // The face with a hole, its loops in both orders: the outer loop is the
  // one the hole lies in, not the first.
  for (bool swapped : {false, true}) {
    SCOPED_TRACE(swapped ? "hole first" : "outer first");
    QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
    QmShell& shell = FirstShell(*body);
    QmFace& face = *shell.GetFace(0);
    ASSERT_EQ(face.GetNumberOfLoops(), 2u);
    if (swapped) std::swap(face.m_aLoops.m_pData[0], face.m_aLoops.m_pData[1]);
    face.SetOuterLoopIndex(-1);
    QmGraphicParameters p = Request(0.01, 10.0);
    ASSERT_EQ(TessellateSingleFace(face, 0, shell, *body, p), 0u);
    EXPECT_EQ(face.GetOuterLoopIndexSigned(), swapped ? 1 : 0);
  }
}

TEST_F(SingleFace, AKnownOuterLoopIsKept) {
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  QmShell& shell = FirstShell(*body);
  QmFace& face = *shell.GetFace(0);
  face.SetOuterLoopIndex(1);
  QmGraphicParameters p = Request(0.01, 10.0);
  EXPECT_EQ(TessellateSingleFace(face, 0, shell, *body, p), 0u);
  EXPECT_EQ(face.GetOuterLoopIndexSigned(), 1);
}

TEST_F(SingleFace, BadInputGivesAStatus) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Chord heights and angles the tessellator bounds: a status, never a
  // crash or an unbounded mesh.
  const std::pair<double, double> requests[] = {{0.0, 10.0}, {-1.0, 10.0}, {nan, 10.0}, {inf, 10.0},
                                                {1e300, 10.0}, {0.01, 0.0},  {0.01, nan},  {0.01, -5.0}};
  for (const auto& [chord, angle] : requests) {
    SCOPED_TRACE(testing::Message() << chord << " " << angle);
    QmCstPtr<QmBrepData> body(CreateSampleSphere());
    QmShell& shell = FirstShell(*body);
    QmFace& face = *shell.GetFace(0);
    face.SetOuterLoopIndex(-1);
    QmGraphicParameters p = Request(chord, angle);
    const uint32_t status = TessellateSingleFace(face, 0, shell, *body, p);
    if (status == 0) {
      EXPECT_GE(face.GetOuterLoopIndexSigned(), 0);
    } else {
      EXPECT_LT(face.GetOuterLoopIndexSigned(), 0);
    }
  }
  // A face that is not in the shell given: 200, the face untouched.
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  QmCstPtr<QmBrepData> other(CreateSampleUnitCube());
  QmFace& face = *FirstShell(*body).GetFace(0);
  face.SetOuterLoopIndex(-1);
  QmGraphicParameters p = Request(0.01, 10.0);
  EXPECT_EQ(TessellateSingleFace(face, 0, FirstShell(*other), *body, p), 200u);
  EXPECT_EQ(face.GetOuterLoopIndexSigned(), -1);
  // A body without topology context: 0xFFFFFFFF.
  QmCstPtr<QmBrepData> bare(new QmBrepData);
  EXPECT_EQ(TessellateSingleFace(face, 0, FirstShell(*body), *bare, p), 0xFFFFFFFFu);
}

}  // namespace
