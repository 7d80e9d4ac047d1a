/*
 * Checks the box helpers and the binary tree that BuildCompareFaceTree makes over face records.
 * The box tests fix the rules for empty boxes, tolerances and placements on which the tree's boxes
 * rest. The tree tests then check that a leaf holds one record, that a node's box is the union of
 * its children's boxes, and that the links from record to leaf and from child to parent agree.
 * Records supplies the input list, and its pointers stay usable after a build only while the root
 * lives.
 */
#include "tools/compare/QmCompareFaceNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <vector>

#include "tools/compare/QmCompareBox.h"

using namespace QmKernelTools::Compare;

namespace {

QmgBox Box(double x0, double y0, double z0, double x1, double y1, double z1) { return QmgBox(x0, y0, z0, x1, y1, z1); }

void ExpectBox(const QmgBox& got, const QmgBox& want) {
  EXPECT_DOUBLE_EQ(got.m_min.m_dX, want.m_min.m_dX);
  EXPECT_DOUBLE_EQ(got.m_min.m_dY, want.m_min.m_dY);
  EXPECT_DOUBLE_EQ(got.m_min.m_dZ, want.m_min.m_dZ);
  EXPECT_DOUBLE_EQ(got.m_max.m_dX, want.m_max.m_dX);
  EXPECT_DOUBLE_EQ(got.m_max.m_dY, want.m_max.m_dY);
  EXPECT_DOUBLE_EQ(got.m_max.m_dZ, want.m_max.m_dZ);
}

// Records with the boxes given; the tree built over them takes them over.
struct Records {
  // The records are plain allocations that Records never frees. A successful build hands them to
  // the leaves, so a test using this type has to build a tree.
  explicit Records(const std::vector<QmgBox>& boxes) {
    for (const QmgBox& b : boxes) {
      auto* face = new QmCompareFaceData;
      face->m_oBox = b;
      list.Append(face);
    }
  }
  QmTArray<QmCompareFaceData*> list;
};

}  // namespace

TEST(QmCompareBox, BoxRulesKeepTheEmptyValueAndGrowOnlyValidBoxes) {
  const QmgBox unit = Box(0, 0, 0, 1, 1, 1);
  const QmgBox far = Box(2, -1, 0, 3, 0, 4);
  // The minimum x of 5 lies above the maximum of 4, which is enough to make the whole box empty.
  const QmgBox oddEmpty = Box(5, 0, 0, 4, 0, 0);  // empty, but not the empty value
  struct Case {
    QmgBox a, b, want;
  } cases[] = {
      {unit, far, Box(0, -1, 0, 3, 1, 4)},
      {oddEmpty, unit, unit},
      {oddEmpty, oddEmpty, QmgBox()},
      {unit, oddEmpty, unit},
  };
  for (const Case& c : cases) {
    // AddBoxToCompareBox changes its first argument, so it works on a copy. Adding an empty box to
    // an empty one must give the default box, not keep the odd corners 5 and 4.
    QmgBox a = c.a;
    AddBoxToCompareBox(a, c.b);
    ExpectBox(a, c.want);
  }
  QmgBox point = oddEmpty;
  AddPointToCompareBox(point, QmgVector3d(7, 8, 9));
  ExpectBox(point, Box(7, 8, 9, 7, 8, 9));
  AddPointToCompareBox(point, QmgVector3d(6, 10, 9));
  ExpectBox(point, Box(6, 8, 9, 7, 10, 9));
  // The point lies 0.5 beyond the maximum x of 1, so a tolerance of exactly 0.5 still counts as
  // inside and 0.4 does not. An empty box holds no point, even with a tolerance of 10.
  EXPECT_TRUE(IsPointInCompareBox(unit, QmgVector3d(1.5, 0.5, 0.5), 0.5));
  EXPECT_FALSE(IsPointInCompareBox(unit, QmgVector3d(1.5, 0.5, 0.5), 0.4));
  EXPECT_FALSE(IsPointInCompareBox(QmgBox(), QmgVector3d(0, 0, 0), 10.0));
}

TEST(QmCompareBox, TransformBoxPlacesTheScaledCorners) {
  QmgBox box = Box(-1, 2, 3, 4, 5, 6);
  QmgAxis2Placement identity;
  // A null scale leaves the corners unscaled.
  ASSERT_EQ(TransformBox(box, identity, nullptr), 0);
  ExpectBox(box, Box(-1, 2, 3, 4, 5, 6));

  // A quarter turn about z, moved by (10, 0, 0), after scaling by (2, 1, 3):
  // (x, y, z) -> (10 - y, 2x, 3z).
  QmgAxis2Placement turn;
  turn.m_xAxis = QmgVector3d(0, 1, 0);
  turn.m_yAxis = QmgVector3d(-1, 0, 0);
  turn.m_origin = QmgVector3d(10, 0, 0);
  turn.m_scale = QmgVector3d(100, 100, 100);  // the placement's own scale is not read
  const double scale[3] = {2, 1, 3};
  box = Box(-1, 2, 3, 4, 5, 6);
  ASSERT_EQ(TransformBox(box, turn, scale), 0);
  // Scaling turns x -1..4 into -2..8 and z 3..6 into 9..18, while y stays 2..5. The turn then
  // gives x = 10 - y = 5..8 and y = -2..8, so minimum and maximum must be taken again after
  // placing.
  ExpectBox(box, Box(5, -2, 9, 8, 8, 18));

  // An empty box is placed by its nominal corners.
  box = QmgBox();
  ASSERT_EQ(TransformBox(box, turn, nullptr), 0);
  // The default box has x corners 1 and -1 with y and z at 0. The turn maps them to y = 1 and -1
  // at x = 10, so the result is no longer empty.
  ExpectBox(box, Box(10, -1, 0, 10, 1, 0));
}

TEST(QmCompareFaceNode, OneRecordMakesTheRootALeaf) {
  Records records({Box(1, 2, 3, 4, 5, 6)});
  std::unique_ptr<QmCompareFaceNode> root;
  ASSERT_EQ(BuildCompareFaceTree(records.list, root), 0);
  ASSERT_TRUE(root);
  EXPECT_TRUE(root->IsLeaf());
  EXPECT_EQ(root->m_pParent, nullptr);
  EXPECT_EQ(root->m_pFace.get(), records.list[0]);
  EXPECT_EQ(records.list[0]->m_pLeaf, root.get());
  ExpectBox(root->m_oBox, Box(1, 2, 3, 4, 5, 6));
}

TEST(QmCompareFaceNode, SplitsOnTheAxisNearestHalfBelowTheMeanCentre) {
  // Centres 0, 1, 2 on x: the mean is 1, only the first box ends below it
  // (c_x = 1 = n / 2); on y and z no box does.
  Records records({Box(-0.5, 0, 0, 0.5, 1, 1), Box(0.5, 0, 0, 1.5, 1, 1), Box(1.5, 0, 0, 2.5, 1, 1)});
  std::unique_ptr<QmCompareFaceNode> root;
  ASSERT_EQ(BuildCompareFaceTree(records.list, root), 0);
  ASSERT_FALSE(root->IsLeaf());
  ASSERT_TRUE(root->m_pFirst->IsLeaf());
  EXPECT_EQ(root->m_pFirst->m_pFace.get(), records.list[0]);
  const QmCompareFaceNode& second = *root->m_pSecond;
  // This node holds the centres 1 and 2 with a mean of 1.5, and the box of record 1 ends exactly
  // there. Record 1 still has to come first and record 2 second.
  ASSERT_FALSE(second.IsLeaf());
  EXPECT_EQ(second.m_pFirst->m_pFace.get(), records.list[1]);
  EXPECT_EQ(second.m_pSecond->m_pFace.get(), records.list[2]);
  ExpectBox(second.m_oBox, Box(0.5, 0, 0, 2.5, 1, 1));
  ExpectBox(root->m_oBox, Box(-0.5, 0, 0, 2.5, 1, 1));
  for (uint32_t i = 0; i < 3; ++i) EXPECT_EQ(records.list[i]->m_pLeaf->GetRoot(), root.get());
}

TEST(QmCompareFaceNode, RecordsThatNeverLieBelowTheMeanAreSplitByParity) {
  // Both centres equal the mean of 0.5 and both boxes reach to 1, so no axis separates them. A
  // leaf takes one record, so the list position decides: even to the first child, odd to the
  // second.
  Records records({Box(0, 0, 0, 1, 1, 1), Box(0, 0, 0, 1, 1, 1)});
  std::unique_ptr<QmCompareFaceNode> root;
  ASSERT_EQ(BuildCompareFaceTree(records.list, root), 0);
  ASSERT_FALSE(root->IsLeaf());
  EXPECT_EQ(root->m_pFirst->m_pFace.get(), records.list[0]);
  EXPECT_EQ(root->m_pSecond->m_pFace.get(), records.list[1]);
  EXPECT_EQ(records.list[1]->m_pLeaf->m_pParent, root.get());
}

TEST(QmCompareFaceNode, EveryRecordSitsInOneLeafUnderBoxesThatHoldIt) {
  std::mt19937_64 g(7);
  std::uniform_real_distribution<double> u(-50, 50), size(0, 3);
  std::vector<QmgBox> boxes;
  for (int i = 0; i < 500; ++i) {
    // The ranges shrink from x to z while the sizes stay alike, so the boxes are well apart on x
    // and overlap heavily on z.
    const double x = u(g), y = u(g) / 10, z = u(g) / 100;
    boxes.push_back(Box(x, y, z, x + size(g), y + size(g), z + size(g)));
  }
  // Nested boxes as well: each one inside the next.
  for (int i = 0; i < 200; ++i) boxes.push_back(Box(-i, -i, -i, i, i, i));
  // The nested boxes all have their centre at the origin, so position cannot tell them apart and
  // the tree has to separate them by other means.
  Records records(boxes);
  std::unique_ptr<QmCompareFaceNode> root;
  ASSERT_EQ(BuildCompareFaceTree(records.list, root), 0);

  std::vector<int> seen(boxes.size(), 0);
  std::function<void(const QmCompareFaceNode&)> walk = [&](const QmCompareFaceNode& node) {
    if (node.IsLeaf()) {
      // A failed ASSERT leaves only this call of the lambda, and the walk goes on with the other
      // branches.
      ASSERT_TRUE(node.m_pFace);
      EXPECT_EQ(node.m_pFace->m_pLeaf, &node);
      for (uint32_t i = 0; i < records.list.GetCount(); ++i)
        if (records.list[i] == node.m_pFace.get()) ++seen[i];
      return;
    }
    ASSERT_TRUE(node.m_pSecond);
    EXPECT_FALSE(node.m_pFace);
    QmgBox both = node.m_pFirst->m_oBox;
    AddBoxToCompareBox(both, node.m_pSecond->m_oBox);
    // The box must be the exact union of the children's boxes, so one that is merely large enough
    // fails too.
    ExpectBox(node.m_oBox, both);
    EXPECT_EQ(node.m_pFirst->m_pParent, &node);
    EXPECT_EQ(node.m_pSecond->m_pParent, &node);
    walk(*node.m_pFirst);
    walk(*node.m_pSecond);
  };
  walk(*root);
  // A count of 0 means a lost record and 2 a record held by two leaves, which would then both own
  // it.
  for (int s : seen) EXPECT_EQ(s, 1);
}

TEST(QmCompareFaceNode, NoRecordOrANullRecordIsAFailure) {
  QmTArray<QmCompareFaceData*> none;
  std::unique_ptr<QmCompareFaceNode> root;
  EXPECT_EQ(BuildCompareFaceTree(none, root), -1);
  QmTArray<QmCompareFaceData*> withNull;
  withNull.Append(nullptr);
  EXPECT_EQ(BuildCompareFaceTree(withNull, root), -1);
  // Neither failed build may leave a partial tree behind in the output pointer.
  EXPECT_FALSE(root);
}
