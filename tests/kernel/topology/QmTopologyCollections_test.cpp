/*
 * Checks the lists that a topology context builds by walking its bodies: faces, loops, co-edges,
 * edges and vertices, with optional index records that say where an item was first met. The tests
 * build small sample bodies, collect from their context and compare the counts with the known
 * shape, then follow records back through face, loop and co-edge to the same object. A body
 * argument narrows the walk to that body, and null takes in all bodies of the context. The order
 * of the results matters as much as their number, since positions serve as indices.
 */
#include <gtest/gtest.h>

#include "QmSampleBodies.h"
#include "core/QmCountedPtrLists.h"
#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopoContext.h"
#include "topology/QmVertex.h"
#include "topology/QmWireBody.h"

namespace {

// The cube has 6 faces with one loop of 4 co-edges, so 24 co-edges. Two co-edges share an edge,
// which leaves 12 edges, listed once at their first use.
TEST(TopologyCollections, CubeEdgesAreNumberedByFirstUseWithTheirRecords) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmTopoContext& context = *cube->GetTopoContext();
  QmCountedPtrArray<QmEdge> edges;
  QmTopoIndexRecords records;
  ASSERT_EQ(context.CollectEdges(edges, cube.Get(), &records), 0u);
  ASSERT_EQ(edges.GetCount(), 12u);
  ASSERT_EQ(records.size(), 12u);
  for (uint32_t i = 0; i < 12; ++i) {
    // An edge record holds face index, loop index, co-edge index and, last, the edge's own
    // position in the list.
    ASSERT_EQ(records[i].GetCount(), 4u);
    EXPECT_EQ(records[i][3], i);
    // The record names the first co-edge that reached the edge.
    QmFace* face = cube->GetFace(records[i][0], nullptr, nullptr);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->GetLoop(records[i][1])->GetCoEdge(records[i][2])->GetEdge(), edges.GetAt(i));
  }
  // The plain form gives the same numbering.
  QmTArray<QmEdge*> plain;
  ASSERT_EQ(context.CollectEdgePointers(plain, cube.Get(), nullptr), 0u);
  ASSERT_EQ(plain.GetCount(), 12u);
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(plain[i], edges.GetAt(i));

  QmCountedPtrArray<QmCoEdge> coEdges;
  QmTopoIndexRecords coEdgeRecords;
  ASSERT_EQ(context.CollectCoEdges(coEdges, cube.Get(), &coEdgeRecords), 0u);
  EXPECT_EQ(coEdges.GetCount(), 24u);
  ASSERT_EQ(coEdgeRecords.size(), 24u);
  // A co-edge record has three entries, one fewer than an edge record.
  EXPECT_EQ(coEdgeRecords[5].GetCount(), 3u);
  QmCountedPtrArray<QmVertex> vertices;
  QmTopoIndexRecords vertexRecords;
  ASSERT_EQ(context.CollectVertices(vertices, cube.Get(), &vertexRecords), 0u);
  EXPECT_EQ(vertices.GetCount(), 8u);
  EXPECT_EQ(vertexRecords.size(), 8u);
  QmCountedPtrArray<QmLoop> loops;
  ASSERT_EQ(context.CollectLoops(loops, cube.Get()), 0u);
  EXPECT_EQ(loops.GetCount(), 6u);
}

TEST(TopologyCollections, SeamAndPoleEdges) {
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  QmCountedPtrArray<QmEdge> edges;
  QmCountedPtrArray<QmCoEdge> coEdges;
  // Null for the body collects from the whole context, which here holds just the cylinder. Its 3
  // edges are used by 6 co-edges, as the seam is run through twice.
  cylinder->GetTopoContext()->CollectEdges(edges, nullptr, nullptr);
  cylinder->GetTopoContext()->CollectCoEdges(coEdges, nullptr, nullptr);
  EXPECT_EQ(edges.GetCount(), 3u);
  EXPECT_EQ(coEdges.GetCount(), 6u);

  // A closed edge whose two ends are one vertex gives one vertex record,
  // met at the start.
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  QmCountedPtrArray<QmVertex> vertices;
  QmTopoIndexRecords records;
  sphere->GetTopoContext()->CollectVertices(vertices, sphere.Get(), &records);
  ASSERT_EQ(vertices.GetCount(), 2u);
  for (const QmTArray<uint32_t>& record : records) {
    ASSERT_EQ(record.GetCount(), 4u);
    QmCoEdge* coEdge = sphere->GetFace(record[0], nullptr, nullptr)->GetLoop(record[1])->GetCoEdge(record[2]);
    QmEdge* edge = coEdge->GetEdge();
    if (edge->GetStartVertex() == edge->GetEndVertex()) {
      // The fourth entry of a vertex record tells at which end of the edge the vertex was met.
      // With both ends on one vertex the start is tried first, so the entry is 0 and no second
      // record follows.
      EXPECT_EQ(record[3], 0u);
    }
  }
}

TEST(TopologyCollections, CoEdgeWithoutEdgeIsSkippedByEdgesAndVerticesOnly) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCoEdge* coEdge = cube->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0);
  // The co-edge leaves the ring of its edge while it still has that edge; only then is the edge
  // cleared.
  coEdge->RemoveFromRing();
  coEdge->SetEdge(nullptr);
  ASSERT_EQ(coEdge->GetEdge(), nullptr);
  QmCountedPtrArray<QmCoEdge> coEdges;
  QmCountedPtrArray<QmEdge> edges;
  cube->GetTopoContext()->CollectCoEdges(coEdges, cube.Get(), nullptr);
  cube->GetTopoContext()->CollectEdges(edges, cube.Get(), nullptr);
  // The co-edge still sits in its loop and is counted, so the total stays at 24 even though it has
  // no edge.
  EXPECT_EQ(coEdges.GetCount(), 24u);
  EXPECT_EQ(edges.GetCount(), 12u);  // the edge is still reached from its other co-edge
}

TEST(TopologyCollections, NonManifoldEdgeHasThreeCoEdges) {
  QmCstPtr<QmBrepData> body(CreateSampleNonManifoldBody());
  QmCountedPtrArray<QmEdge> edges;
  body->GetTopoContext()->CollectEdges(edges, body.Get(), nullptr);
  EXPECT_EQ(edges.GetCount(), 10u);
  uint32_t withThree = 0;
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    // Declared inside the loop, so the users of one edge are not mixed with those of the edge
    // before.
    QmCountedPtrArray<QmCoEdge> users;
    body->GetTopoContext()->GetCoEdgesOfEdge(edges.GetAt(i), users);
    if (users.GetCount() == 3) ++withThree;
    for (uint32_t k = 0; k < users.GetCount(); ++k) EXPECT_EQ(users.GetAt(k)->GetEdge(), edges.GetAt(i));
  }
  // Exactly one of the 10 edges is shared by three co-edges, which is what makes this body
  // non-manifold.
  EXPECT_EQ(withThree, 1u);
}

TEST(TopologyCollections, FacesByBodyFilterAndWireBodiesSkipped) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> cylinder(CreateSampleCylinder());
  QmCstPtr<QmTopoContext> context(cube->GetTopoContext());
  QmCountedPtrArray<QmFace> faces;
  // The last argument turns the body filter round: true takes only the given body, false takes all
  // others. The cube is alone in its context here, so nothing is left.
  context->CollectFaces(faces, cube.Get(), false);
  EXPECT_EQ(faces.GetCount(), 0u);
  // Moves the cylinder into the cube's context behind the cube. That order decides the positions
  // checked below.
  ASSERT_EQ(cylinder->SetTopoContext(context), 0u);
  QmWireBody* wire = nullptr;
  ASSERT_EQ(QmWireBody::Create(context.Get(), context->GetBehaviour(), wire), 0u);
  QmCstPtr<QmWireBody> heldWire(wire);
  // The wire body counts as a body of the context but adds nothing to the face and edge lists.
  ASSERT_EQ(context->GetNumberOfBodies(), 3);

  context->CollectFaces(faces, nullptr, true);
  // 6 faces of the cube and 3 of the cylinder. The calls that follow give 6 and then 3, so the
  // output array is replaced and not added to.
  EXPECT_EQ(faces.GetCount(), 9u);
  context->CollectFaces(faces, cube.Get(), true);
  EXPECT_EQ(faces.GetCount(), 6u);
  context->CollectFaces(faces, cube.Get(), false);
  EXPECT_EQ(faces.GetCount(), 3u);
  EXPECT_EQ(faces.GetAt(0), cylinder->GetFace(0, nullptr, nullptr));
  QmCountedPtrArray<QmEdge> edges;
  context->CollectEdges(edges, nullptr, nullptr);
  // 12 edges of the cube and 3 of the cylinder; the two bodies share none.
  EXPECT_EQ(edges.GetCount(), 15u);

  // By body: each body from the faces counted before it.
  QmTArray<QmBrepData*> bodies;
  bodies.Append(cylinder.Get());
  bodies.Append(cube.Get());
  QmCountedPtrArray<QmFace> numbered;
  // The order of the given list rules: the cylinder takes positions 0 to 2 and the cube starts at
  // 3. Without a list, as further down, the context's own order puts the cube first.
  ASSERT_EQ(context->BuildFaceIndexMap(numbered, true, &bodies), 0u);
  ASSERT_EQ(numbered.GetCount(), 9u);
  EXPECT_EQ(numbered.GetAt(0), cylinder->GetFace(0, nullptr, nullptr));
  EXPECT_EQ(numbered.GetAt(3), cube->GetFace(0, nullptr, nullptr));
  ASSERT_EQ(context->BuildFaceIndexMap(numbered, false, nullptr), 0u);
  ASSERT_EQ(numbered.GetCount(), 9u);
  EXPECT_EQ(numbered.GetAt(0), cube->GetFace(0, nullptr, nullptr));

  // A body of another context: 20 and the output unchanged.
  QmCstPtr<QmBrepData> stranger(CreateSampleTorus());
  QmTArray<QmBrepData*> wrong;
  wrong.Append(stranger.Get());
  EXPECT_EQ(context->BuildFaceIndexMap(numbered, false, &wrong), 20u);
  EXPECT_EQ(numbered.GetCount(), 9u);
  // One foreign body in the list is enough to refuse the whole call, even with a valid one beside
  // it.
  wrong.Append(cube.Get());
  EXPECT_EQ(context->BuildFaceIndexMap(numbered, true, &wrong), 20u);
  EXPECT_EQ(numbered.GetCount(), 9u);
}

TEST(TopologyCollections, BodyNotListedYieldsNothing) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> torus(CreateSampleTorus());
  QmCountedPtrArray<QmCoEdge> coEdges;
  // The filter body must belong to the context. The torus does not, so the result is an empty list
  // and none of the cube's co-edges.
  cube->GetTopoContext()->CollectCoEdges(coEdges, torus.Get(), nullptr);
  EXPECT_EQ(coEdges.GetCount(), 0u);
}

}  // namespace
