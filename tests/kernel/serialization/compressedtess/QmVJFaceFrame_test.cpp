// The frame of an analytic torus face record: the first axis points away
// from where the face's boundary lies, unless the context-tolerance switch
// keeps the torus's own axes.
#include <gtest/gtest.h>

#include "QmSampleBodies.h"
#include "core/QmCstPtr.h"
#include "serialization/compressedbrep/QmVJCoderTolerances.h"
#include "serialization/compressedbrep/QmVJFaceFrame.h"
#include "serialization/compressedbrep/QmVJIsoTorusDirection.h"
#include "serialization/compressedbrep/QmVJSharedHelpers.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "qmkgeom/QmgCurve.h"

#include <cmath>

namespace {

class QmVJFaceFrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_bUsed = IsVJContextToleranceUsed();
    m_dShared = GetVJSharedHundredthTolerance();
    SetVJSharedHundredthTolerance(1e-5);
  }
  void TearDown() override {
    SetVJContextToleranceUsed(m_bUsed);
    SetVJSharedHundredthTolerance(m_dShared);
  }
  bool m_bUsed = false;
  double m_dShared = 0.0;
};

}  // namespace

TEST_F(QmVJFaceFrameTest, TorusFaceAxisPointsAwayFromItsSeams) {
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  ASSERT_NE(torus.Get(), nullptr);
  QmTArray<QmFace*> faces;
  torus->GetFaces(faces, nullptr);
  ASSERT_EQ(faces.GetCount(), 1u);
  const QmgVector3d o(0, 0, 0), x(2, 0, 0), y(0, 3, 0);
  QmgVector3d ro, rx(9, 9, 9), ry(9, 9, 9);
  SetVJContextToleranceUsed(true);
  ComputeVJFaceFrame(*faces[0], o, x, y, ro, rx, ry);
  EXPECT_EQ(rx, x);
  EXPECT_EQ(ry, y);
  SetVJContextToleranceUsed(false);
  ComputeVJFaceFrame(*faces[0], o, x, y, ro, rx, ry);
  EXPECT_EQ(ro, o);
  // The seams meet at the vertex on +x; the meridian's middle lies inside
  // the ring, also on +x: the axis turns to -x, with the lengths kept.
  EXPECT_NEAR(rx.m_dX, -2.0, 1e-9);
  EXPECT_NEAR(rx.m_dY, 0.0, 1e-9);
  EXPECT_NEAR(ry.m_dY, -3.0, 1e-9);
  EXPECT_NEAR(rx.Dot(ry), 0.0, 1e-9);
}

TEST_F(QmVJFaceFrameTest, IsoTorusDirectionFollowsTheFirstDecidingSeam) {
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  ASSERT_NE(torus.Get(), nullptr);
  QmTArray<QmFace*> faces;
  torus->GetFaces(faces, nullptr);
  ASSERT_EQ(faces.GetCount(), 1u);
  uint8_t direction = 7;
  ASSERT_TRUE(ComputeVJIsoTorusDirection(*faces[0], direction));
  // The first co-edge decides: the seam along the major circle (radius 4
  // about z) follows the first parameter, the meridian the second.
  QmCstPtr<QmgCurve> curve;
  faces[0]->GetLoop(0)->GetCoEdge(0)->GetEdgeCurve(curve);
  ASSERT_NE(curve.Get(), nullptr);
  QmgVector3d p[2];
  ASSERT_EQ(curve->Evaluate(0.0, 1e-9, 1, p), 0u);
  const bool alongMajor = std::fabs(p[1].m_dZ) < 1e-9;
  EXPECT_EQ(direction, alongMajor ? 1 : 0);
  // A face of another surface kind leaves the byte alone.
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmTArray<QmFace*> planes;
  cube->GetFaces(planes, nullptr);
  direction = 7;
  EXPECT_FALSE(ComputeVJIsoTorusDirection(*planes[0], direction));
  EXPECT_EQ(direction, 7);
}
