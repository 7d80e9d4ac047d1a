// Loop orientations and loop neighbours from the iterative tessellator's
// face mesh: undetermined loops of the sample bodies get the orientation
// the samples were built with, known ones stay, the topology's loop
// orientation reaches the tessellator through its service, and the holes
// of a face find the marked outer loop as their neighbour.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../tessellationi/TessellatorTestSupport.h"
#include "tessellation/iterativetessellation/IterativeLoopOrientation.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmFaceGeometryTools.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"

namespace {

std::vector<QmFace*> Faces(QmBrepData& body) {
  QmTArray<QmFace*> faces;
  body.GetFaces(faces, nullptr);
  std::vector<QmFace*> out;
  for (uint32_t i = 0; i < faces.GetCount(); ++i)
    if (faces[i] != nullptr) out.push_back(faces[i]);
  return out;
}

std::vector<uint8_t> Orientations(const QmFace& face) {
  std::vector<uint8_t> out;
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) out.push_back(face.GetLoop(l)->GetOrientation());
  return out;
}

void SetAll(QmFace& face, uint8_t orientation) {
  for (uint32_t l = 0; l < face.GetNumberOfLoops(); ++l) face.GetLoop(l)->SetOrientation(orientation);
}

TEST(IterativeLoopOrientation, UndeterminedLoopsOfTheSamplesGetTheirBuiltOrientation) {
  // Planar faces with one loop and with a hole, the cylinder's band (two
  // seam uses), its caps: every loop of these faces is rebuilt from the
  // mesh alone.
  for (const char* name : {"block", "cylinder", "face with a hole", "open shell", "non-manifold"}) {
    for (tesstest::NamedBody& b : tesstest::SampleBodies()) {
      if (b.m_sName != name) continue;
      const std::vector<QmFace*> faces = Faces(*b.m_pBody);
      for (size_t f = 0; f < faces.size(); ++f) {
        const std::vector<uint8_t> built = Orientations(*faces[f]);
        SetAll(*faces[f], 2);
        uint8_t fallback = 9;
        ASSERT_EQ(0u, ComputeLoopOrientationWithIterativeTess(*faces[f], nullptr, &fallback)) << name << " " << f;
        EXPECT_EQ(Orientations(*faces[f]), built) << name << " face " << f;
        EXPECT_EQ(fallback, 0u);
      }
    }
  }
}

// Runs the loop the other way: co-edges in reverse order, each reversed.
void ReverseLoop(QmLoop& loop) {
  std::vector<QmCstPtr<QmCoEdge>> coEdges;
  for (uint32_t c = 0; c < loop.GetCoEdgeCount(); ++c) coEdges.emplace_back(loop.GetCoEdge(c));
  for (uint32_t c = 0; c < coEdges.size(); ++c) {
    QmCoEdge* coEdge = coEdges[coEdges.size() - 1 - c].Get();
    coEdge->SetOrientation(static_cast<uint8_t>(1 - coEdge->GetOrientation()));
    coEdge->SetUVOrientation(static_cast<uint8_t>(1 - coEdge->GetUVOrientation()));
    ASSERT_EQ(0u, loop.SetCoEdge(c, coEdge));
  }
}

TEST(IterativeLoopOrientation, AReversedLoopGetsTheOtherOrientation) {
  for (const uint32_t reversed : {0u, 1u}) {
    QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
    QmFace& face = *Faces(*body).front();
    std::vector<uint8_t> expected = Orientations(face);
    ReverseLoop(*face.GetLoop(reversed));
    expected[reversed] = static_cast<uint8_t>(1 - expected[reversed]);
    SetAll(face, 2);
    ASSERT_EQ(0u, ComputeLoopOrientationWithIterativeTess(face, nullptr, nullptr));
    EXPECT_EQ(Orientations(face), expected) << "loop " << reversed << " reversed";
  }
}

TEST(IterativeLoopOrientation, AClosedEdgeRunTheWrongWayIsTurnedRound) {
  // The cylinder's caps: one loop of one co-edge on a full circle each.
  QmCstPtr<QmBrepData> body(CreateSampleCylinder());
  int caps = 0;
  for (QmFace* face : Faces(*body)) {
    if (face->GetNumberOfLoops() != 1 || face->GetLoop(0)->GetCoEdgeCount() != 1) continue;
    ++caps;
    QmLoop& loop = *face->GetLoop(0);
    QmCoEdge& circle = *loop.GetCoEdge(0);
    const uint8_t built[3] = {loop.GetOrientation(), circle.GetOrientation(), circle.GetUVOrientation()};
    circle.SetOrientation(static_cast<uint8_t>(1 - built[1]));
    circle.SetUVOrientation(static_cast<uint8_t>(1 - built[2]));
    // A known loop orientation keeps the co-edge as it is.
    loop.SetOrientation(built[0]);
    ASSERT_EQ(0u, ComputeLoopOrientationWithIterativeTess(*face, nullptr, nullptr));
    EXPECT_EQ(circle.GetOrientation(), 1 - built[1]);
    // An undetermined one turns it round.
    loop.SetOrientation(2);
    ASSERT_EQ(0u, ComputeLoopOrientationWithIterativeTess(*face, nullptr, nullptr));
    EXPECT_EQ(loop.GetOrientation(), built[0]);
    EXPECT_EQ(circle.GetOrientation(), built[1]);
    EXPECT_EQ(circle.GetUVOrientation(), built[2]);
  }
  EXPECT_EQ(caps, 2);
}

TEST(IterativeLoopOrientation, KnownOrientationsStayAndAWrongOneIsFoundAgain) {
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  QmFace& face = *Faces(*body).front();
  ASSERT_EQ(face.GetNumberOfLoops(), 2u);
  const std::vector<uint8_t> built = Orientations(face);
  // A known (wrong) outer orientation is kept; the hole is settled.
  face.GetLoop(0)->SetOrientation(static_cast<uint8_t>(1 - built[0]));
  face.GetLoop(1)->SetOrientation(2);
  ASSERT_EQ(0u, ComputeLoopOrientationWithIterativeTess(face, nullptr, nullptr));
  EXPECT_EQ(face.GetLoop(0)->GetOrientation(), 1 - built[0]);
  EXPECT_EQ(face.GetLoop(1)->GetOrientation(), built[1]);
  // Recomputing every loop finds both again.
  ASSERT_EQ(0u, RecomputeLoopOrientationsWithIterativeTess(face, nullptr, true));
  EXPECT_EQ(Orientations(face), built);
}

TEST(IterativeLoopOrientation, TheTopologyReachesItThroughItsService) {
  ASSERT_NE(FaceGeometryServices().computeLoopOrientationsIterative, nullptr);
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  QmFace& face = *Faces(*body).front();
  const std::vector<uint8_t> built = Orientations(face);
  QmCstPtr<QmTopoContext> context(new QmTopoContext(0));
  context->SetOuterLoopFirst(false);
  SetAll(face, 2);
  uint8_t changed = 7;
  ASSERT_EQ(0u, face.ComputeLoopOrientations(*context, changed, 0, nullptr));
  EXPECT_EQ(Orientations(face), built);
}

TEST(IterativeLoopOrientation, HolesFindTheMarkedOuterLoop) {
  QmCstPtr<QmBrepData> body(CreateSampleFaceWithHole());
  QmFace& face = *Faces(*body).front();
  const uint32_t none = 0xFFFFFFFFu;
  struct Case {
    std::vector<uint8_t> marks;
    uint32_t status;
    std::vector<uint32_t> out;
  };
  const Case cases[] = {
      {{1, 0}, 0u, {none, 0u}},                          // the hole reaches the outer loop
      {{0, 1}, 0u, {1u, none}},                          // and the outer loop the hole
      {{0, 0}, static_cast<uint32_t>(-1), {none, none}},  // nothing marked: no neighbour
      {{1}, static_cast<uint32_t>(-1), {}},               // one mark for two loops
  };
  for (const Case& c : cases) {
    QmTArray<uint8_t> marks;
    for (const uint8_t m : c.marks) marks.Append(m);
    QmTArray<uint32_t> out;
    EXPECT_EQ(ComputeLoopNeighbours(face, nullptr, marks, out), c.status) << c.marks.size();
    ASSERT_EQ(out.GetCount(), c.out.size());
    for (uint32_t i = 0; i < out.GetCount(); ++i) EXPECT_EQ(out[i], c.out[i]) << i;
  }
}

}  // namespace
