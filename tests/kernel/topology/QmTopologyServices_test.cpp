// The body operations that the topology registers for the representation
// items (BrepDataServices(), CurveBodyServices()), exercised on real
// bodies.
#include <gtest/gtest.h>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomCurveCreation.h"
#include "representation/QmCurveBodyServices.h"
#include "qmkgeom/QmgCylinder.h"
#include "qmkgeom/QmgPlane.h"
#include "topology/QmBrepData.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmSingleWireBody.h"

namespace {

// The operations are called through function pointers, so an entry that nobody registered would be
// a call through null. Checking them here names the missing entry before the tests below use it.
TEST(QmTopologyServices, EveryTopologyEntryIsRegistered) {
  const QmBrepDataServices& s = BrepDataServices();
  EXPECT_NE(s.getScale, nullptr);
  EXPECT_NE(s.setScale, nullptr);
  EXPECT_NE(s.getTolerance, nullptr);
  EXPECT_NE(s.setOwnerItem, nullptr);
  EXPECT_NE(s.computeBoundingBox, nullptr);
  EXPECT_NE(s.isClosed, nullptr);
  EXPECT_NE(s.countLoops, nullptr);
  EXPECT_NE(s.faceSurfaceKind, nullptr);
  EXPECT_NE(s.faceSurface, nullptr);
  EXPECT_NE(s.createFromSurface, nullptr);
  EXPECT_NE(s.hasAny3DEdgeCurve, nullptr);
  EXPECT_NE(s.hasAll3DEdgeCurves, nullptr);
  EXPECT_NE(s.hasAllUVCurves, nullptr);
  EXPECT_NE(s.hasAnyUVCurve, nullptr);
  EXPECT_NE(s.hasComplexFace, nullptr);
  EXPECT_NE(s.checkConsistency, nullptr);
  EXPECT_NE(s.setBoundingBox, nullptr);
  EXPECT_NE(s.recomputeShellOrientations, nullptr);
  EXPECT_NE(s.getLoop, nullptr);
  EXPECT_NE(s.isVertexLoop, nullptr);
  EXPECT_NE(s.neighboursInSameLoop, nullptr);
  EXPECT_NE(s.getLoopMode, nullptr);
  EXPECT_NE(s.setLoopMode, nullptr);
  EXPECT_NE(s.faceEdgeCurves, nullptr);
  EXPECT_NE(s.faceUVCurves, nullptr);
  EXPECT_NE(s.faceCoEdgeCurves, nullptr);
  EXPECT_NE(s.createFromFace, nullptr);
  EXPECT_NE(s.createFromSurfaceWithTolerance, nullptr);
  EXPECT_NE(s.copyBrepData, nullptr);
  EXPECT_NE(s.removeHoles, nullptr);
  // The loop tessellation is the standard tessellator's, registered with it.
  EXPECT_NE(s.tessellateLoop, nullptr);
}

// Runs the queries on a closed cube, a sphere with incomplete edge curves and an open shell, so
// that yes and no answers both occur.
TEST(QmTopologyServices, BodyQueries) {
  const QmBrepDataServices& s = BrepDataServices();
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  QmCstPtr<QmBrepData> open(CreateSampleOpenShell());
  // Fatal on purpose: the lines below dereference all three bodies.
  ASSERT_TRUE(cube && sphere && open);
  EXPECT_TRUE(s.isClosed(*cube));
  EXPECT_FALSE(s.isClosed(*open));
  EXPECT_EQ(s.getTolerance(*cube), cube->GetTolerance());
  EXPECT_EQ(s.getScale(*cube), 1.0);
  EXPECT_EQ(s.setScale(*cube, 2.0), 0u);
  EXPECT_EQ(s.getScale(*cube), 2.0);

  EXPECT_TRUE(s.hasAny3DEdgeCurve(*cube));
  EXPECT_TRUE(s.hasAll3DEdgeCurves(*cube));
  // Some edge of the sphere has no 3D curve, so the test for all of them fails.
  EXPECT_FALSE(s.hasAll3DEdgeCurves(*sphere));
  // The flag decides how strict the test is: with false the sphere fails for a missing UV curve,
  // with true the same gap is accepted.
  EXPECT_FALSE(s.hasAllUVCurves(*sphere, false));
  EXPECT_TRUE(s.hasAllUVCurves(*sphere, true));
  EXPECT_TRUE(s.hasAnyUVCurve(*sphere));
  EXPECT_TRUE(s.hasComplexFace(*sphere));
  EXPECT_EQ(s.checkConsistency(*cube, 0, nullptr), 0u);

  QmgBox box;
  ASSERT_EQ(s.computeBoundingBox(*cube, box, 0), 0u);
  // The scale was set to 2 above, yet the box still ends at 1.0: it is given in the body's own
  // unscaled units.
  EXPECT_NEAR(box.m_max.m_dZ, 1.0, 1e-9);
  // The level passed with the box is stored and can be read back from the body.
  s.setBoundingBox(*open, QmgBox(0, 0, 0, 2, 2, 2), 0x20);
  EXPECT_EQ(open->GetBoundingBoxLevel(), 0x20);
}

TEST(QmTopologyServices, FaceAndLoopQueries) {
  const QmBrepDataServices& s = BrepDataServices();
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(sphere && cube);
  const QmFace& face = *sphere->GetFace(0, nullptr, nullptr);
  // The sphere's single face has three loops: the seam at index 0, followed by pole loops. Index 3
  // is therefore the first invalid one and yields null.
  EXPECT_EQ(s.countLoops(face), 3u);
  EXPECT_EQ(s.faceSurface(face), face.GetSurface());
  bool bounded = false;
  EXPECT_EQ(s.faceSurfaceKind(face, bounded), static_cast<int32_t>(face.GetSurface()->GetType()));
  EXPECT_TRUE(bounded);
  // The flag is an output and still holds true from the sphere, so finding it false shows that the
  // call writes it for an unbounded surface as well.
  EXPECT_EQ(s.faceSurfaceKind(*cube->GetFace(0, nullptr, nullptr), bounded), 15011);
  EXPECT_FALSE(bounded);
  // A face without a surface is allowed and is reported as kind 0.
  QmFace empty;
  EXPECT_EQ(s.faceSurfaceKind(empty, bounded), 0);

  QmLoop* seam = s.getLoop(face, 0);
  QmLoop* pole = s.getLoop(face, 1);
  ASSERT_NE(seam, nullptr);
  EXPECT_EQ(s.getLoop(face, 3), nullptr);
  EXPECT_FALSE(s.isVertexLoop(*seam));
  EXPECT_TRUE(s.isVertexLoop(*pole));
  // The seam is run through twice by the same loop, so the neighbour across it lies in that very
  // loop.
  EXPECT_TRUE(s.neighboursInSameLoop(*seam));
  EXPECT_EQ(s.getLoopMode(*seam), 1);
  // The loop mode and the loop's orientation are one value: what is set through the service is
  // read back from the loop.
  s.setLoopMode(*seam, 2);
  EXPECT_EQ(seam->GetOrientation(), 2);
}

// The curves come back with a reference count of 0 and belong to the caller, who has to take hold
// of them or they leak.
TEST(QmTopologyServices, BoundaryCurvesAreHandedToTheCaller) {
  const QmBrepDataServices& s = BrepDataServices();
  QmCstPtr<QmBrepData> hole(CreateSampleFaceWithHole());
  ASSERT_TRUE(hole);
  const QmFace& face = *hole->GetFace(0, nullptr, nullptr);
  QmTArray<uint32_t> sizes;
  QmTArray<QmgCurve*> curves;
  QmTArray<QmgCurve*> uvCurves;
  QmTArray<uint8_t> senses;
  QmTArray<uint8_t> uvSenses;
  ASSERT_EQ(s.faceEdgeCurves(face, sizes, curves, senses), 0u);
  // One size per loop: the outer boundary and the hole, 4 curves each. The curves lie in one flat
  // array, so the second loop starts at index 4 and the total is 8.
  ASSERT_EQ(sizes.GetCount(), 2u);
  EXPECT_EQ(sizes[0], 4u);
  ASSERT_EQ(curves.GetCount(), 8u);
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    ASSERT_NE(curves[i], nullptr);
    EXPECT_EQ(curves[i]->GetReferenceCount(), 0u);
    // Takes the first reference and drops it at the end of the round, which frees the curve. The
    // array then holds stale pointers that must not be read before the next call fills it again.
    QmCstPtr<QmgCurve> owner(curves[i]);
  }
  ASSERT_EQ(s.faceCoEdgeCurves(face, sizes, curves, uvCurves, senses, uvSenses), 0u);
  EXPECT_EQ(curves.GetCount(), 8u);
  EXPECT_EQ(uvCurves.GetCount(), 8u);
  // One index serves both arrays, because the two counts were just found to be 8.
  for (uint32_t i = 0; i < curves.GetCount(); ++i) {
    QmCstPtr<QmgCurve> owner(curves[i]);
    QmCstPtr<QmgCurve> uvOwner(uvCurves[i]);
  }
  ASSERT_EQ(s.faceUVCurves(face, sizes, uvCurves, uvSenses), 0u);
  for (uint32_t i = 0; i < uvCurves.GetCount(); ++i) QmCstPtr<QmgCurve> owner(uvCurves[i]);
}

TEST(QmTopologyServices, Creation) {
  const QmBrepDataServices& s = BrepDataServices();
  QmgCountedPtr<QmgSurface> plane;
  ASSERT_EQ(QmgPlane::Create(QmgAxis2Placement(), &plane), 0u);
  QmCstPtr<QmBrepData> fromSurface(s.createFromSurface(*plane, nullptr, 8));
  ASSERT_TRUE(fromSurface);
  // The count is 1 once the pointer has taken the body, so the service returned it with no
  // reference of its own.
  EXPECT_EQ(fromSurface->GetReferenceCount(), 1u);
  // No context was given, so the body gets one made for it, with the behaviour 8 passed in.
  EXPECT_EQ(fromSurface->GetContextBehaviour(), 8);
  EXPECT_EQ(fromSurface->CountFaces(), 1u);

  // This form returns a status and hands the body over through the last argument. 0.125 is exact
  // in binary, so the tolerance can be compared with plain equality.
  QmBrepData* withTolerance = nullptr;
  ASSERT_EQ(s.createFromSurfaceWithTolerance(*plane, 0.125, withTolerance), 0u);
  QmCstPtr<QmBrepData> second(withTolerance);
  EXPECT_EQ(second->GetTolerance(), 0.125);

  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmBrepData* fromFace = nullptr;
  const QmFace& face = *cube->GetFace(2, nullptr, nullptr);
  ASSERT_EQ(s.createFromFace(face, 1, *cube->GetTopoContext(), 0, fromFace), 0u);
  QmCstPtr<QmBrepData> third(fromFace);
  const QmFace* copy = third->GetFace(0, nullptr, nullptr);
  ASSERT_NE(copy, nullptr);
  // The new body holds a copy of the face, so the cube keeps its own. The context, by contrast, is
  // shared between the two bodies.
  EXPECT_NE(copy, &face);
  EXPECT_EQ(copy->GetNumberOfLoops(), 1u);
  EXPECT_EQ(third->GetTopoContext(), cube->GetTopoContext());

  QmCstPtr<QmBrepData> copied(s.copyBrepData(*cube));
  ASSERT_TRUE(copied);
  // The copy has to be complete: all 6 faces, joined so that the shell is still closed.
  EXPECT_EQ(copied->CountFaces(), 6u);
  EXPECT_TRUE(copied->IsClosed());
}

}  // namespace

namespace {

// Follows one wire body through the table of the curve item: create it empty, give it an edge,
// narrow the edge, copy the body, then cut the curve itself.
TEST(QmTopologyServices, WireBodyEntriesOfTheCurveItem) {
  const QmCurveBodyServices& s = CurveBodyServices();
  ASSERT_NE(s.createWireBody, nullptr);
  ASSERT_NE(s.newWireEdge, nullptr);
  ASSERT_NE(s.restrictCurveToInterval, nullptr);
  ASSERT_NE(s.copyWireBody, nullptr);
  ASSERT_NE(s.scaleBody, nullptr);
  ASSERT_NE(s.transformBody, nullptr);
  // The curve item's box and tessellation belong to the standard
  // tessellator, which registers them.
  EXPECT_NE(s.computeBoundingBox, nullptr);
  EXPECT_NE(s.computeTessellation, nullptr);

  QmSingleWireBody* made = nullptr;
  // Null for the context makes a new one with behaviour 0x04, read back just below.
  ASSERT_EQ(s.createWireBody(nullptr, 0x04, made), 0u);
  QmCstPtr<QmSingleWireBody> body(made);
  EXPECT_EQ(s.contextBehaviour(*body->GetTopoContext()), 0x04);
  EXPECT_TRUE(s.isBodyEmpty(*body));

  QmgCountedPtr<QmgCurve> line;
  ASSERT_EQ(QmKGeomCreateLineCurve(QmgVector3d(0, 0, 0), QmgVector3d(10, 0, 0), 3, &line), 0u);
  QmWireEdge* edge = s.newWireEdge(*line);
  ASSERT_NE(edge, nullptr);
  // A new edge comes without an owner. The test never wraps it in a pointer; it is kept by the
  // body that receives it next.
  EXPECT_EQ(edge->GetReferenceCount(), 0u);
  EXPECT_EQ(s.setWireEdge(*body, edge), 0u);
  EXPECT_EQ(s.getWireEdge(*body), edge);
  EXPECT_EQ(s.edgeCurve(*edge), line.Get());
  EXPECT_TRUE(s.isCurveInterval(*edge));
  // The edge now covers only 2 to 5 of its curve, so it no longer spans the curve's whole interval
  // and the check below turns false.
  EXPECT_EQ(s.setEdgeInterval(*edge, QmgInterval(2, 5)), 0u);
  EXPECT_FALSE(s.isCurveInterval(*edge));
  EXPECT_DOUBLE_EQ(s.edgeInterval(*edge).m_dMax, 5.0);

  // Copied before the curve is cut, and with an edge of its own, so later changes to the
  // original's edge do not replace the copy's.
  QmCstPtr<QmSingleWireBody> copy(s.copyWireBody(*body));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy->GetWireEdge(), edge);

  // Cuts the curve down to the edge's interval: the curve then starts at 2, and the edge again
  // spans all of it.
  EXPECT_EQ(s.restrictCurveToInterval(*body), 0u);
  EXPECT_TRUE(body->GetWireEdge()->IsCurveInterval());
  EXPECT_DOUBLE_EQ(body->GetWireEdge()->GetCurve()->GetInterval().m_dMin, 2.0);

  // Compression is a setting of the context; the body merely reports what its context says.
  s.setCompressed(*body->GetTopoContext(), true);
  EXPECT_TRUE(body->IsCompressed());
}

}  // namespace
