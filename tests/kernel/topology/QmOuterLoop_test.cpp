// The outer loop computed along the domain boundary of a face on a closed
// surface.
#include <gtest/gtest.h>

#include "TopoCoreTestSupport.h"
#include "qmkgeom/QmgSphere.h"
#include "qmkgeom/QmgTorus.h"

namespace {

using topotest::ExpectNear;

// The new face has no loops, so a loop found later came from ComputeOuterLoop or from the test.
// With a default QmgDomain the sides come from the surface: the cylinder of height 2 gives u from
// 0 to 360 and v from 0 to 2.
QmCstPtr<QmFace> FaceOn(QmgSurface* surface) { return QmCstPtr<QmFace>(new QmFace(surface, 1, -1, QmgDomain(), 0.0)); }

QmCstPtr<QmgSurface> Sphere() {
  QmCstPtr<QmgSurface> sphere;
  EXPECT_EQ(QmgSphere::Create(QmgAxis2Placement(), 1.0, &sphere), 0u);
  return sphere;
}

QmCstPtr<QmgSurface> Torus() {
  QmCstPtr<QmgSurface> torus;
  EXPECT_EQ(QmgTorus::Create(QmgAxis2Placement(), 3.0, 1.0, &torus), 0u);
  return torus;
}

// The UV start and end of the co-edge's curve.
void ExpectUVSide(const QmCoEdge& coEdge, double u0, double v0, double u1, double v1) {
  const QmgCurve* uv = coEdge.GetUVCurve();
  // A failed ASSERT returns from this helper only, so the calling test still goes on to its other
  // sides.
  ASSERT_NE(uv, nullptr);
  EXPECT_EQ(coEdge.GetUVOrientation(), 1);
  QmgVector3d start;
  QmgVector3d end;
  ASSERT_EQ(uv->GetEndPoints(&start, &end), 0u);
  ExpectNear(start, u0, v0, 0);
  ExpectNear(end, u1, v1, 0);
}

TEST(OuterLoop, CylinderSidesShareTheSeam) {
  QmCstPtr<QmgSurface> cylinder = topotest::Cylinder(2.0);
  QmCstPtr<QmFace> face = FaceOn(cylinder.Get());
  EXPECT_EQ(face->ComputeOuterLoop(false, nullptr), 0u);
  ASSERT_EQ(face->GetNumberOfLoops(), 1u);
  EXPECT_EQ(face->GetOuterLoopIndexSigned(), 0);
  const QmLoop* loop = face->GetLoop(0);
  EXPECT_EQ(loop->GetType(), 1000016u);
  EXPECT_EQ(loop->GetOrientation(), 1);
  EXPECT_EQ(loop->GetSurface(), cylinder.Get());
  ASSERT_EQ(loop->GetCoEdgeCount(), 4u);
  const QmCoEdge* bottom = loop->GetCoEdge(0);
  const QmCoEdge* right = loop->GetCoEdge(1);
  const QmCoEdge* top = loop->GetCoEdge(2);
  const QmCoEdge* left = loop->GetCoEdge(3);
  // The four sides form one closed circuit in UV, each starting where the one before ended: along
  // v = 0, up u = 360, back along v = 2 and down u = 0.
  ExpectUVSide(*bottom, 0, 0, 360, 0);
  ExpectUVSide(*right, 360, 0, 360, 2);
  ExpectUVSide(*top, 360, 2, 0, 2);
  ExpectUVSide(*left, 0, 2, 0, 0);
  // u = 0 and u = 360 are the same line on the cylinder, so right and left share one edge. The
  // edge runs the way right does, which gives left, running downwards, orientation 0.
  EXPECT_EQ(left->GetEdge(), right->GetEdge());
  EXPECT_EQ(left->GetOrientation(), 0);
  // A ring of two co-edges: the next neighbour of each is the other.
  EXPECT_EQ(left->GetNextNeighbour(), right);
  EXPECT_EQ(right->GetNextNeighbour(), left);
  // v does not close on a cylinder, so the two end circles stay separate edges.
  EXPECT_NE(top->GetEdge(), bottom->GetEdge());
  for (const QmCoEdge* side : {bottom, right, top}) EXPECT_EQ(side->GetOrientation(), 1);
  // The computed edges carry no 3D curve, and with no point loops on the face they get no vertices
  // either. The geometry lies in the UV curves alone.
  EXPECT_EQ(bottom->GetEdge()->GetCurve(), nullptr);
  EXPECT_EQ(bottom->GetEdge()->GetStartVertex(), nullptr);
}

TEST(OuterLoop, TorusSidesShareBothSeams) {
  QmCstPtr<QmgSurface> torus = Torus();
  QmCstPtr<QmFace> face = FaceOn(torus.Get());
  QmTArray<uint32_t> removed;
  EXPECT_EQ(face->ComputeOuterLoop(false, &removed), 0u);
  EXPECT_EQ(removed.GetCount(), 0u);
  const QmLoop* loop = face->GetLoop(0);
  ASSERT_EQ(loop->GetCoEdgeCount(), 4u);
  // Both directions close on a torus, so each pair of opposite sides falls on one edge and four
  // co-edges use two edges. Sides 2 and 3 run back along the edges of sides 0 and 1, hence their
  // orientation 0.
  EXPECT_EQ(loop->GetCoEdge(2)->GetEdge(), loop->GetCoEdge(0)->GetEdge());
  EXPECT_EQ(loop->GetCoEdge(3)->GetEdge(), loop->GetCoEdge(1)->GetEdge());
  EXPECT_EQ(loop->GetCoEdge(2)->GetOrientation(), 0);
  EXPECT_EQ(loop->GetCoEdge(3)->GetOrientation(), 0);
  EXPECT_NE(loop->GetCoEdge(0)->GetEdge(), loop->GetCoEdge(1)->GetEdge());
}

// A sphere face with a point loop at each pole, south first.
struct SphereWithPoles {
  // The initialiser of surface runs before this body, so FaceOn already gets a valid sphere.
  SphereWithPoles() {
    face = FaceOn(surface.Get());
    for (int i = 0; i < 2; ++i) {
      // i = 0 gives z = -1, so loop 0 is the south pole and loop 1 the north pole. The tests on
      // the removed indices and on the seam's vertices depend on this order.
      poles[i] = new QmUniqueVertex({0, 0, i == 0 ? -1.0 : 1.0}, 0.0);
      QmLoop* created = nullptr;
      EXPECT_EQ(QmLoop::CreateVertexLoop(poles[i].Get(), created), 0u);
      face->AddLoop(QmCstPtr<QmLoop>(created));
    }
  }
  QmCstPtr<QmgSurface> surface = Sphere();
  QmCstPtr<QmFace> face;
  QmCstPtr<QmVertex> poles[2];
};

TEST(OuterLoop, SpherePolesCollapseAndTakeThePointLoops) {
  SphereWithPoles sphere;
  QmTArray<uint32_t> removed;
  removed.Append(77);  // what the caller held before stays in front
  EXPECT_EQ(sphere.face->ComputeOuterLoop(false, &removed), 0u);
  ASSERT_EQ(removed.GetCount(), 3u);
  EXPECT_EQ(removed[0], 77u);
  // The indices appended are the positions the point loops had before their removal. With both
  // gone, the computed loop moves to index 0.
  EXPECT_EQ(removed[1], 0u);
  EXPECT_EQ(removed[2], 1u);
  ASSERT_EQ(sphere.face->GetNumberOfLoops(), 1u);
  EXPECT_EQ(sphere.face->GetOuterLoopIndexSigned(), 0);
  const QmLoop* loop = sphere.face->GetLoop(0);
  // The bottom and top sides lie on the poles; right and left remain on
  // one seam edge, which runs from the south pole to the north pole.
  ASSERT_EQ(loop->GetCoEdgeCount(), 2u);
  const QmCoEdge* right = loop->GetCoEdge(0);
  const QmCoEdge* left = loop->GetCoEdge(1);
  ExpectUVSide(*right, 360, -90, 360, 90);
  ExpectUVSide(*left, 0, 90, 0, -90);
  const QmEdge* seam = right->GetEdge();
  EXPECT_EQ(left->GetEdge(), seam);
  // The seam takes its vertices from the point loops. Its right side climbs from v = -90 to v =
  // 90, so the south pole is the start and the north pole the end.
  EXPECT_EQ(seam->GetStartVertex(), sphere.poles[0].Get());
  EXPECT_EQ(seam->GetEndVertex(), sphere.poles[1].Get());
}

TEST(OuterLoop, PointLoopsStayWithoutTheRemovedArray) {
  SphereWithPoles sphere;
  EXPECT_EQ(sphere.face->ComputeOuterLoop(false, nullptr), 0u);
  // Without the array the point loops keep indices 0 and 1 and the computed loop is appended as
  // index 2. The pole sides still collapse, leaving two co-edges, but the seam gets no vertex.
  ASSERT_EQ(sphere.face->GetNumberOfLoops(), 3u);
  EXPECT_EQ(sphere.face->GetOuterLoopIndexSigned(), 2);
  EXPECT_EQ(sphere.face->GetLoop(2)->GetCoEdgeCount(), 2u);
  EXPECT_EQ(sphere.face->GetLoop(2)->GetCoEdge(0)->GetEdge()->GetStartVertex(), nullptr);
}

TEST(OuterLoop, PlainLoopOnRequest) {
  QmCstPtr<QmgSurface> cylinder = topotest::Cylinder(1.0);
  QmCstPtr<QmFace> face = FaceOn(cylinder.Get());
  EXPECT_EQ(face->ComputeOuterLoop(true, nullptr), 0u);
  ASSERT_EQ(face->GetNumberOfLoops(), 1u);
  // With true as first argument the loop has type 1000008, where the cylinder test with false gets
  // 1000016.
  EXPECT_EQ(face->GetLoop(0)->GetType(), 1000008u);
}

TEST(OuterLoop, FaceWithoutSurfaceIsLeftAlone) {
  QmCstPtr<QmFace> face(new QmFace);
  QmTArray<uint32_t> removed;
  // Status 200 comes with no change at all: no loop is added, the outer loop index stays -1 and
  // the array stays empty.
  EXPECT_EQ(face->ComputeOuterLoop(false, &removed), 200u);
  EXPECT_EQ(face->GetNumberOfLoops(), 0u);
  EXPECT_EQ(face->GetOuterLoopIndexSigned(), -1);
  EXPECT_EQ(removed.GetCount(), 0u);
}

}  // namespace
