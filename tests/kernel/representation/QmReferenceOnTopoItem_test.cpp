/*
 * Checks references that name a body, or some of its faces, edges, co-edges or vertices, by index
 * paths. The first tests decide whether such a path leads to an existing piece of a sample body.
 * The later ones move face references to a new body by means of split lists stored on the old
 * faces, so those lists have to be attached before the remap is called.
 */
#include "representation/QmReferenceOnTopoItem.h"

#include <gtest/gtest.h>

#include <vector>

#include "QmSampleBodies.h"
#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "tessellation/QmBaseTessData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmBrepData.h"

namespace {

// The references walk the sample bodies through the topology's own
// registration of the path services.
constexpr uint32_t kBody = 1000012, kFace = 1000009, kEdge = 1000006, kCoEdge = 1000007, kVertex = 1000002;

QmFace* FaceOf(QmBrepData& body, uint32_t index) { return body.GetFace(index, nullptr, nullptr); }

// The faces made from this one, as the conversion records them.
void SetSplitList(QmFace& face, std::initializer_list<int32_t> indexes) {
  // The indexes count faces of the new body, not of the body this face belongs to.
  auto* list = new QmgAdditionalDataBaseTypes(106);
  for (int32_t i : indexes) list->m_aiIntegers.Append(i);
  face.AddAdditionalData(list);
}

// Appends to the index list without clearing it, so it expects a fresh reference. The same
// reference is returned so that a check can be chained to the call.
QmReferenceOnTopoItem& Refer(QmReferenceOnTopoItem& reference, QmBrepData* body, uint32_t kind,
                             std::initializer_list<uint32_t> indexes) {
  reference.m_pBody = body;
  reference.m_uiKind = kind;
  for (uint32_t i : indexes) reference.m_aIndexes.Append(i);
  return reference;
}

}  // namespace

TEST(QmReferenceOnTopoItem, ValidityOnRealBodies) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> hole(CreateSampleFaceWithHole());
  ASSERT_TRUE(cube);
  ASSERT_TRUE(hole);
  struct Case {
    QmBrepData* body;
    uint32_t kind;
    std::vector<uint32_t> indexes;
    bool valid;
  };
  // The indexes form groups whose length depends on the kind: one per face, three per edge or
  // co-edge (face, loop, co-edge), four per vertex (the same three, then the end). Thus {5, 0, 3,
  // 1, 0, 0} names two edges, while {0, 0, 1, 0} leaves a group incomplete. An empty list is
  // accepted for bodies, faces and edges.
  const Case cases[] = {
      {cube.Get(), 1000001, {}, false},  // a body but nothing referenced
      {cube.Get(), kBody, {}, true},
      {cube.Get(), kBody, {0}, false},
      {cube.Get(), kFace, {}, true},
      {cube.Get(), kFace, {0, 5}, true},
      {cube.Get(), kFace, {1, 0}, true},
      {cube.Get(), kFace, {6}, false},
      {cube.Get(), kEdge, {}, true},
      {cube.Get(), kEdge, {0, 0, 2}, true},
      {cube.Get(), kEdge, {5, 0, 3, 1, 0, 0}, true},
      {cube.Get(), kEdge, {0, 0, 1, 0}, false},
      {cube.Get(), kCoEdge, {1, 0, 4}, false},  // four co-edges
      {cube.Get(), kCoEdge, {1, 1, 0}, false},  // one loop
      {cube.Get(), kCoEdge, {6, 0, 0}, false},  // six faces
      {hole.Get(), kCoEdge, {0, 1, 3}, true},   // the hole's loop
      {cube.Get(), kVertex, {0, 0, 1, 1}, true},
      {cube.Get(), kVertex, {0, 0, 1, 2}, false},  // an end must be 0 or 1
      {cube.Get(), kVertex, {0, 0, 1}, false},
      {cube.Get(), 1000020, {}, false},  // not a kind of piece
  };
  for (const Case& c : cases) {
    QmReferenceOnTopoItem reference;
    reference.m_pBody = c.body;
    reference.m_uiKind = c.kind;
    for (uint32_t i : c.indexes) reference.m_aIndexes.Append(i);
    EXPECT_EQ(reference.IsValid(), c.valid) << "kind " << c.kind << ", " << c.indexes.size() << " indexes";
  }
  // A co-edge without an edge fails the path test.
  QmLoop* loop = FaceOf(*cube, 0)->GetLoop(0);
  // The cube's loops have co-edges 0 to 3, so the new one gets index 4. That index is now in
  // range, and the path below can fail just for the missing edge.
  ASSERT_EQ(loop->AddCoEdge(new QmCoEdge), 0u);
  QmReferenceOnTopoItem edge;
  EXPECT_FALSE(Refer(edge, cube.Get(), kEdge, {0, 0, 4}).IsValid());
  QmReferenceOnTopoItem before;
  // The intact co-edge 3 of the same loop still passes, so the check concerns the co-edge named
  // and not the whole loop.
  EXPECT_TRUE(Refer(before, cube.Get(), kEdge, {0, 0, 3}).IsValid());
}

TEST(QmReferenceOnTopoItem, ValidityWithoutBody) {
  QmReferenceOnTopoItem reference;
  // With neither body nor kind set, a reference counts as valid.
  EXPECT_TRUE(reference.IsValid());
  // A face reference on a tessellation but without body is not valid.
  reference.m_uiKind = kFace;
  reference.m_pStoredTessellation = new QmAnyTessData;
  EXPECT_FALSE(reference.IsValid());
}

TEST(QmReferenceOnTopoItem, RemapSplitFacesKeepsTheOrder) {
  QmCstPtr<QmBrepData> twoFaces(CreateSampleCylinder());  // the faces split are 0 and 1
  QmCstPtr<QmBrepData> newBody(CreateSampleOpenShell());   // five faces
  ASSERT_TRUE(twoFaces);
  ASSERT_TRUE(newBody);
  SetSplitList(*FaceOf(*twoFaces, 0), {2, 3});
  SetSplitList(*FaceOf(*twoFaces, 1), {0, 1, 7});  // 7 does not exist in the new body
  QmReferenceOnTopoItem reference;
  // Face 1 is listed before face 0, so its successors have to come first in the result.
  Refer(reference, twoFaces.Get(), kFace, {1, 0});
  reference.m_aItems.Append(FaceOf(*twoFaces, 0));
  reference.m_pComputedTessellation = new QmBaseTessData;
  EXPECT_EQ(reference.RemapFacesToBody(newBody), 0u);
  ASSERT_EQ(reference.m_aIndexes.GetCount(), 4u);
  // Face 1 gives 0 and 1, with 7 dropped because the new body has faces 0 to 4. Face 0 then gives
  // 2 and 3.
  const uint32_t expected[] = {0, 1, 2, 3};
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(reference.m_aIndexes[i], expected[i]);
  ASSERT_EQ(reference.m_aItems.GetCount(), 2u);
  // The item pointers are remapped as well: the one old face is replaced by both faces it was
  // split into.
  EXPECT_EQ(reference.m_aItems[0], FaceOf(*newBody, 2));
  EXPECT_EQ(reference.m_aItems[1], FaceOf(*newBody, 3));
  EXPECT_EQ(reference.m_pBody.Get(), newBody.Get());
  // The computed tessellation is dropped when the reference changes its body.
  EXPECT_EQ(reference.m_pComputedTessellation.Get(), nullptr);
  EXPECT_EQ(newBody->GetReferenceCount(), 2u);  // the handle was released
  // The reference has let go of the old body, which leaves the local handle as its one owner.
  EXPECT_EQ(twoFaces->GetReferenceCount(), 1u);
  EXPECT_TRUE(reference.IsValid());
}

TEST(QmReferenceOnTopoItem, RemapLeavesOtherKindsAlone) {
  QmCstPtr<QmBrepData> oldBody(CreateSampleUnitCube());
  QmCstPtr<QmBrepData> newBody(CreateSampleUnitCube());
  ASSERT_TRUE(oldBody);
  ASSERT_TRUE(newBody);
  QmReferenceOnTopoItem reference;
  Refer(reference, oldBody.Get(), kEdge, {});
  EXPECT_EQ(reference.RemapFacesToBody(newBody), 0u);
  // The call reports success for an edge reference but keeps the old body and takes no hold on the
  // new one.
  EXPECT_EQ(reference.m_pBody.Get(), oldBody.Get());
  EXPECT_EQ(newBody->GetReferenceCount(), 1u);
  // A face without a split list drops out.
  reference.m_uiKind = kFace;
  reference.m_aIndexes.Append(0);
  EXPECT_EQ(reference.RemapFacesToBody(newBody), 0u);
  EXPECT_EQ(reference.m_aIndexes.GetCount(), 0u);
  // The body is switched even though no face index is left.
  EXPECT_EQ(reference.m_pBody.Get(), newBody.Get());
}
