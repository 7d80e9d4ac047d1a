/*
 * Exercises the free functions that walk a topology tree, list an item's children, label an item
 * and keep bridge indices in face attributes. The walks are checked by recording: a callback
 * stores or counts what it is handed, and the result is compared with what the sample cube or
 * sphere must yield. One walk reports a shared item once per path that reaches it, the others once
 * per walk, so the expected totals differ for the same body. Numeric type ids serve both as stop
 * types and as expected values. The tests build their own bodies and share no state.
 */
#include "topology/QmTopologyTraversal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "QmSampleBodies.h"
#include "core/QmArrayOfModellerAttributes.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmSingleModellerAttribute.h"
#include "kernel/topology/TopologyTestGeometry.h"
#include "topology/QmConnex.h"
#include "topology/QmShell.h"

namespace {

// Keeps the order of the visits, so comparing with a literal list checks the sequence as well as
// the content.
std::vector<uint32_t> TypesOf(const std::vector<QmTopoItem*>& items) {
  std::vector<uint32_t> types;
  for (QmTopoItem* item : items) types.push_back(item->GetType());
  return types;
}

TEST(TopologyTraversal, StopTypeBoundsTheWalk) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  std::vector<QmTopoItem*> seen;
  auto collect = [&](QmTopoItem* item) { seen.push_back(item); };

  ForEachTopoItem(cube.Get(), collect, 1000010);  // QmShell
  // The stop type itself is still reported and only its children are left out: body, connex,
  // shell, in that order from the top down.
  EXPECT_EQ(TypesOf(seen), (std::vector<uint32_t>{1000012, 1000011, 1000010}));

  seen.clear();
  ForEachTopoItem(cube.Get(), collect, 1000009);  // QmFace
  EXPECT_EQ(seen.size(), 3u + 6u);

  seen.clear();
  ForEachTopoItem(cube.Get(), collect, kQmTopoWalkNoStop);
  // body, connex, shell, 6 faces, 6 loops, 24 co-edges, 24 edge visits,
  // 48 vertex visits.
  EXPECT_EQ(seen.size(), 3u + 6u + 6u + 24u + 24u + 48u);
  // The same vector is reused, so it has to be emptied before the next walk or the totals would
  // add up.
  seen.clear();
  ForEachTopoItemOnce(cube.Get(), collect, kQmTopoWalkNoStop);
  // Shared items collapse here: the 24 edge visits become 12 edges, since two co-edges use each
  // edge of a cube, and the 48 vertex visits become 8 corners. The 24 co-edges stay, as 6 loops
  // hold 4 each.
  EXPECT_EQ(seen.size(), 3u + 6u + 6u + 24u + 12u + 8u);

  // A stop type outside the table: only the start item.
  seen.clear();
  QmFace* face = cube->GetFace(0, nullptr, nullptr);
  ForEachTopoItem(face, collect, 1000019);
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0], face);
}

TEST(TopologyTraversal, EdgeChildrenAndClosedEdgeOnce) {
  QmCstPtr<QmBrepData> sphere(CreateSampleSphere());
  QmCountedPtrArray<QmEdge> edges;
  sphere->GetTopoContext()->CollectEdges(edges, sphere.Get(), nullptr);
  QmEdge* closed = nullptr;
  QmEdge* open = nullptr;
  // An edge is closed when both ends are the same vertex. If several edges fall in one group the
  // last one wins; the assertions below make sure both groups were met before the pointers are
  // used.
  for (uint32_t i = 0; i < edges.GetCount(); ++i)
    (edges.GetAt(i)->GetStartVertex() == edges.GetAt(i)->GetEndVertex() ? closed : open) = edges.GetAt(i);
  ASSERT_NE(closed, nullptr);
  ASSERT_NE(open, nullptr);
  std::vector<QmTopoItem*> seen;
  auto collect = [&](QmTopoItem* item) { seen.push_back(item); };
  ForEachTopoItem(open, collect, kQmTopoWalkNoStop);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1], open->GetStartVertex());
  EXPECT_EQ(seen[2], open->GetEndVertex());
  seen.clear();
  // Both ends of the closed edge are one vertex, so this walk reports edge and vertex, 2 items,
  // while the plain child list still names that vertex twice.
  ForEachTopoItemOnce(closed, collect, kQmTopoWalkNoStop);
  EXPECT_EQ(seen.size(), 2u);
  EXPECT_EQ(GetTopoItemChildren(closed).size(), 2u);
  EXPECT_TRUE(GetTopoItemChildren(closed->GetStartVertex()).empty());
  EXPECT_TRUE(GetTopoItemChildren(nullptr).empty());
}

TEST(TopologyTraversal, ModelWalkReportsEachItemOnceWithItsDepth) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  std::map<uint32_t, std::set<uint32_t>> depthsByType;
  std::set<QmPRCAllBase*> reported;
  uint32_t calls = 0;
  int user = 0;
  WalkTopologyOnly(
      cube.Get(),
      [&](QmPRCAllBase* entity, void* value, uint32_t depth) {
        EXPECT_EQ(value, &user);
        ++calls;
        // A set drops repeats, so its size equals the number of calls only if no entity was
        // reported twice.
        reported.insert(entity);
        depthsByType[entity->GetType()].insert(depth);
      },
      &user);
  EXPECT_EQ(calls, reported.size());
  EXPECT_EQ(calls, 1u + 1u + 1u + 6u + 6u + 24u + 12u + 8u);
  // Depth counts levels from the start item: body 0, connex 1, shell 2, face 3, loop 4, co-edge 5,
  // edge 6, vertex 7. A set with one value shows that all items of the type were met on the same
  // level.
  EXPECT_EQ(depthsByType[1000012], (std::set<uint32_t>{0}));
  EXPECT_EQ(depthsByType[1000009], (std::set<uint32_t>{3}));
  EXPECT_EQ(depthsByType[1000006], (std::set<uint32_t>{6}));
  EXPECT_EQ(depthsByType[1000004], (std::set<uint32_t>{7}));
  uint32_t all = 0;
  WalkModelTopology(
      cube.Get(), [&](QmPRCAllBase*, void*, uint32_t) { ++all; }, nullptr);
  EXPECT_EQ(all, calls);
  // A null start makes no calls, so the running count stays where the walk before left it.
  WalkModelTopology(
      nullptr, [&](QmPRCAllBase*, void*, uint32_t) { ++all; }, nullptr);
  EXPECT_EQ(all, calls);
}

TEST(TopologyTraversal, LabelsNameTheBaseClass) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmFace* face = cube->GetFace(0, nullptr, nullptr);
  // The compared length takes in the blank after the name, so a longer class name with the same
  // beginning would not match.
  EXPECT_EQ(std::strncmp(GetTopoItemLabel(face), "QmFace ", 7), 0);
  QmCountedPtrArray<QmVertex> vertices;
  cube->GetTopoContext()->CollectVertices(vertices, cube.Get(), nullptr);
  EXPECT_EQ(std::strncmp(GetTopoItemLabel(vertices.GetAt(0)), "QmVertex ", 9), 0);
  EXPECT_EQ(std::strncmp(GetTopoItemLabel(cube.Get()), "QmBrepData ", 11), 0);
  QmCstPtr<QmOuterLoop> outer(new QmOuterLoop());
  // An outer loop is labelled with the name of its base class, while the wire edge below has no
  // label of its own and gets the fallback.
  EXPECT_EQ(std::strncmp(GetTopoItemLabel(outer.Get()), "QmLoop ", 7), 0);
  QmCstPtr<QmWireEdge> wire(new QmWireEdge());
  EXPECT_EQ(std::strncmp(GetTopoItemLabel(wire.Get()), "Unknown ", 8), 0);
}

TEST(TopologyTraversal, BridgeTopoIndicesAreAddedReadAndRemoved) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  QmFace* face = cube->GetFace(0, nullptr, nullptr);
  ASSERT_EQ(AddBridgeTopoIndex(face, 12), 0u);
  ASSERT_EQ(AddBridgeTopoIndex(face, 7), 0u);
  // An entry of that title with an integer value is not an index.
  QmModellerAttribute integer;
  integer.AddInteger(99);
  integer.GetValue(0).SetTitle(QmString(kQmBridgeTopoIndexTitle));
  ASSERT_EQ(AddModellerAttribute(face, integer), 0u);
  QmTArray<int32_t> indices;
  GetBridgeTopoIndices(face, indices);
  // Three attributes sit on the face, but the one with the integer value is passed over; the other
  // two come back in the order they were added.
  ASSERT_EQ(indices.GetCount(), 2u);
  EXPECT_EQ(indices[0], 12);
  EXPECT_EQ(indices[1], 7);

  // A, index, index, B leaves A, B.
  QmFace* other = cube->GetFace(1, nullptr, nullptr);
  QmModellerAttribute mixed;
  mixed.AddString("A");
  mixed.AddString("1");
  mixed.AddString("2");
  mixed.AddString("B");
  mixed.GetValue(0).SetTitle(QmString(u"first"));
  // The two index values stand side by side on purpose of the check: a removal that stepped past
  // the value sliding into the freed place would leave the second one behind.
  mixed.GetValue(1).SetTitle(QmString(kQmBridgeTopoIndexTitle));
  mixed.GetValue(2).SetTitle(QmString(kQmBridgeTopoIndexTitle));
  mixed.GetValue(3).SetTitle(QmString(u"last"));
  ASSERT_EQ(AddModellerAttribute(other, mixed), 0u);
  RemoveBridgeTopoIndex(other);
  const QmArrayOfModellerAttributes* attributes = other->GetAttributes();
  ASSERT_NE(attributes, nullptr);
  // The attribute itself stays because it still holds values that are not indices.
  ASSERT_EQ(attributes->GetCount(), 1u);
  const QmModellerAttribute& left = attributes->GetAt(0);
  ASSERT_EQ(left.GetValueCount(), 2u);
  EXPECT_STREQ(left.GetValue(0).GetString(), "A");
  EXPECT_STREQ(left.GetValue(1).GetString(), "B");
  QmTArray<int32_t> none;
  GetBridgeTopoIndices(other, none);
  EXPECT_EQ(none.GetCount(), 0u);
}

}  // namespace
