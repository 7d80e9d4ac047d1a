/*
 * Tests the bounding-box tree through insertion, item listing and box queries. All but the
 * point-tree test fill a fresh Fixture, whose root is 100 long in x and 10 in y and z, so the
 * first split falls along x. Node boxes, payload sets and query answers are then compared with
 * values worked out by hand or by checking the items directly.
 */
#include "geomlib/cache/GxTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include "geomlib/base/GxContext.h"

namespace {

GxExtent3d Box(double x0, double y0, double z0, double x1, double y1, double z1) {
  GxExtent3d b;
  b.m_oMin = GxVector3d{x0, y0, z0};
  b.m_oMax = GxVector3d{x1, y1, z1};
  return b;
}

GxExtent3d Cube(double x, double y, double z, double r) { return Box(x - r, y - r, z - r, x + r, y + r, z + r); }

struct TreeDeleter {
  void operator()(GxTree* t) const { delete t; }
};

struct Fixture {
  GxContext context{0, 0, 0, 0};
  std::unique_ptr<GxTree, TreeDeleter> tree{new (&context) GxTree(Box(0, 0, 0, 100, 10, 10))};
  // The set drops repeats, so the size check fails if an item is listed twice. This needs a
  // distinct payload for each inserted item.
  std::set<void*> payloads() {
    GxTA<GxTreeItem*> items;
    EXPECT_EQ(tree->GetAllItems(items), kGxSuccess);
    std::set<void*> out;
    for (uint32_t i = 0; i < items.GetCount(); ++i) out.insert(items[i]->m_pPayload);
    EXPECT_EQ(out.size(), items.GetCount());
    return out;
  }
};

// Adding one keeps index 0 from becoming a null payload.
void* Tag(uintptr_t i) { return reinterpret_cast<void*>(i + 1); }

TEST(GxTree, TheTenthItemSplitsTheBucketAlongItsLongestAxis) {
  Fixture f;
  // Nine small items on the left, spread in x.
  for (uintptr_t i = 0; i < 9; ++i) ASSERT_EQ(f.tree->Insert(Cube(5.0 + i, 5, 5, 0.5), Tag(i), 0), kGxSuccess);
  EXPECT_FALSE(f.tree->GetRoot()->HasChildren());
  // The tenth straddles the middle: it stays in the parent.
  ASSERT_EQ(f.tree->Insert(Box(40, 1, 1, 60, 2, 2), Tag(9), 0), kGxSuccess);
  GxTreeNode* root = f.tree->GetRoot();
  ASSERT_TRUE(root->HasChildren());
  EXPECT_EQ(root->m_uiKind, kGxTreeBucket);
  // The children overlap: 100 / 2.2 is about 45.45, so the left one covers x from 0 to 54.55 and
  // the right one from 45.45 to 100. The item from 40 to 60 sticks out of both.
  EXPECT_DOUBLE_EQ(root->m_pLeft->m_oBox.m_oMax.x, 100 - 100 / 2.2);
  EXPECT_DOUBLE_EQ(root->m_pRight->m_oBox.m_oMin.x, 100 / 2.2);
  EXPECT_DOUBLE_EQ(root->m_pLeft->m_oBox.m_oMax.y, 10);
  GxTA<GxTreeItem*> items;
  ASSERT_EQ(root->GetItems(items), kGxSuccess);
  ASSERT_EQ(items.GetCount(), 1u);
  EXPECT_EQ(items[0]->m_pPayload, Tag(9));
  // The array still holds the root's one item, so a count of 9 also shows that GetItems replaces
  // the contents.
  ASSERT_EQ(root->m_pLeft->GetItems(items), kGxSuccess);
  EXPECT_EQ(items.GetCount(), 9u);
  EXPECT_EQ(f.payloads().size(), 10u);
  // A box inside the overlap band goes to the left child (tried first).
  EXPECT_EQ(f.tree->FindSmallestContaining(Cube(50, 5, 5, 1)), root->m_pLeft);
}

TEST(GxTree, ABoxOutsideTheRootRebuildsAroundEverything) {
  Fixture f;
  for (uintptr_t i = 0; i < 30; ++i)
    ASSERT_EQ(f.tree->Insert(Cube(3.0 * i + 1, 5, 5, 0.5), Tag(i), 0), kGxSuccess);
  ASSERT_EQ(f.tree->Insert(Box(90, 0, 0, 300, 10, 10), Tag(30), 0), kGxSuccess);
  // The lower x comes from the first item's edge at 0.5, not from the old root's 0. Half the width
  // of 299.5 is added on each side, giving -149.25 to 449.75.
  const GxExtent3d& root = f.tree->GetRoot()->m_oBox;
  // The union [0.5, 300] x [0, 10] x [0, 10] doubled about its centre.
  EXPECT_NEAR(root.m_oMin.x, 0.5 - 299.5 / 2, 1e-9);
  EXPECT_NEAR(root.m_oMax.x, 300 + 299.5 / 2, 1e-9);
  EXPECT_NEAR(root.m_oMin.y, -5, 1e-9);
  EXPECT_EQ(f.payloads().size(), 31u);
  // Outside a root with children: null; a childless root answers itself.
  EXPECT_EQ(f.tree->FindSmallestContaining(Cube(5000, 0, 0, 1)), nullptr);
  GxContext context(0, 0, 0, 0);
  std::unique_ptr<GxTree, TreeDeleter> lone(new (&context) GxTree(Box(0, 0, 0, 1, 1, 1)));
  EXPECT_EQ(lone->FindSmallestContaining(Cube(5000, 0, 0, 1)), lone->GetRoot());
}

TEST(GxTree, LeafOverlapIsClosedAndOnlyLeavesDecide) {
  Fixture f;
  // The items end at x = 14.5, so the hit at x = 100 below comes from the box of an empty leaf,
  // not from an item.
  for (uintptr_t i = 0; i < 10; ++i) ASSERT_EQ(f.tree->Insert(Cube(5.0 + i, 5, 5, 0.5), Tag(i), 0), kGxSuccess);
  ASSERT_TRUE(f.tree->GetRoot()->HasChildren());
  // Touching the right child's face x = 100 counts.
  EXPECT_TRUE(f.tree->HasLeafOverlapping(Box(100, 0, 0, 120, 1, 1)));
  EXPECT_FALSE(f.tree->HasLeafOverlapping(Box(100.001, 0, 0, 120, 1, 1)));
  EXPECT_FALSE(f.tree->HasLeafOverlapping(Box(0, 11, 0, 1, 12, 1)));
}

TEST(GxTree, ThePointTreeAndItsStorage) {
  GxContext context(0, 0, 0, 0);
  GxTreeNode node{};
  GxTreeItem item{};
  // The tree uses the caller's node and item as its storage. Both are declared before it and so
  // outlive it.
  std::unique_ptr<GxTree, TreeDeleter> tree(new (&context) GxTree(GxVector3d{1, 2, 3}, 0.5, &node, &item));
  EXPECT_EQ(tree->GetRoot(), &node);
  EXPECT_EQ(node.m_uiKind, kGxTreeBucket);
  EXPECT_DOUBLE_EQ(node.m_oBox.m_oMin.z, 2.5);
  GxTA<GxTreeItem*> items;
  ASSERT_EQ(tree->GetAllItems(items), kGxSuccess);
  ASSERT_EQ(items.GetCount(), 1u);
  EXPECT_EQ(items[0], &item);
  std::unique_ptr<GxTree, TreeDeleter> plain(new (&context) GxTree(GxVector3d{0, 0, 0}, 1, nullptr, nullptr));
  EXPECT_EQ(plain->GetRoot()->m_uiKind, kGxTreeInterior);
  EXPECT_EQ(plain->GetRoot()->GetItems(items), kGxDegenerate);
}

TEST(GxTree, BadBoxesGiveAStatusAndManyItemsStayBounded) {
  Fixture f;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(f.tree->Insert(Box(nan, 0, 0, 1, 1, 1), nullptr, 0), kGxBadArgument);
  EXPECT_EQ(f.tree->Insert(Box(0, 0, 0, inf, 1, 1), nullptr, 0), kGxBadArgument);
  EXPECT_EQ(f.tree->Insert(Box(2, 0, 0, 1, 1, 1), nullptr, 0), kGxBadArgument);
  EXPECT_TRUE(f.payloads().empty());
  // Many coincident items: splitting stops at a hundredth of the root.
  for (uintptr_t i = 0; i < 5000; ++i) ASSERT_EQ(f.tree->Insert(Cube(50, 5, 5, 1e-9), Tag(i), 0), kGxSuccess);
  EXPECT_EQ(f.payloads().size(), 5000u);
  // No split can separate identical boxes, so without a size limit the splitting would go on and
  // on.
  EXPECT_LT(f.tree->NodePool().GetCount(), 200u);
}

}  // namespace

TEST(GxTree, ItemOverlapIsFoundInWhicheverNodeHoldsTheItem) {
  // Enough items to split the root several times, some held by inner
  // nodes (they straddle a split), the rest by leaves; every query box is
  // checked against the items directly.
  Fixture f;
  std::vector<GxExtent3d> boxes;
  // Every seventh item is 12 wide. Item 0 spans y from -1 to 11, so the very first insertion
  // already reaches outside the fixture's root.
  for (int i = 0; i < 60; ++i) boxes.push_back(Cube(1.6 * i + 0.5, 5, 5, i % 7 == 0 ? 6.0 : 0.3));
  for (size_t i = 0; i < boxes.size(); ++i) ASSERT_EQ(f.tree->Insert(boxes[i], Tag(i), 0), kGxSuccess);
  for (int q = 0; q < 200; ++q) {
    // The y centre cycles through 5, 7 and 9. Small items end at y = 5.3, so at 7 and 9 only the
    // wide ones can be hit.
    const GxExtent3d query = Cube(0.5 * q, 5 + (q % 3) * 2.0, 5, 0.2);
    bool expected = false;
    for (const GxExtent3d& b : boxes) expected = expected || GxBoxOverlaps(b, query);
    EXPECT_EQ(f.tree->HasItemOverlapping(query), expected) << q;
  }
  EXPECT_FALSE(f.tree->HasItemOverlapping(Box(0, 20, 0, 100, 21, 10)));
}
