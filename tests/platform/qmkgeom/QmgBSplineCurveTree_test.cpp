// Box trees of plane curves: every box holds its piece of the curve, the
// leaves chain end to start, crossings with a line found on the curve
// itself, a segment of no length, and bad arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "qmkgeom/QmKGeomCurveCreation.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "qmkgeom/QmgBSplineCurveTree.h"
#include "qmkgeom/QmgCurve.h"

namespace {

bool Holds(const QmgBox& box, const QmgVector3d& p) {
  return box.m_min.m_dX <= p.m_dX && p.m_dX <= box.m_max.m_dX && box.m_min.m_dY <= p.m_dY && p.m_dY <= box.m_max.m_dY;
}

void Leaves(const QmgBSplineCurveTree* node, std::vector<const QmgBSplineCurveTree*>& out) {
  if (node->IsLeaf()) {
    out.push_back(node);
    return;
  }
  ASSERT_NE(nullptr, node->GetFirstChild());
  ASSERT_NE(nullptr, node->GetSecondChild());
  EXPECT_TRUE(Holds(node->GetBox(), node->GetFirstChild()->GetBox().m_min));
  EXPECT_TRUE(Holds(node->GetBox(), node->GetSecondChild()->GetBox().m_max));
  Leaves(node->GetFirstChild(), out);
  Leaves(node->GetSecondChild(), out);
}

TEST(QmgBSplineCurveTree, BoxesHoldTheCurveAndLeavesChain) {
  QmgCountedPtr<QmgCurve> circle;
  QmgAxis2Placement centre;
  centre.m_origin = QmgVector3d(0.5, 0.5, 0);
  ASSERT_EQ(0u, QmKGeomCreateCircleCurve(centre, 0.4, &circle, 0.0, 360.0, 2));
  QmgBSplineCurveTree* made = nullptr;
  ASSERT_EQ(0u, QmgBSplineCurveTree::Create(*circle, &made));
  std::unique_ptr<QmgBSplineCurveTree> tree(made);
  int marker = 0;
  tree->SetUserData(&marker);
  std::vector<const QmgBSplineCurveTree*> leaves;
  Leaves(tree.get(), leaves);
  ASSERT_GT(leaves.size(), 4u);
  for (size_t i = 0; i < leaves.size(); ++i) {
    EXPECT_EQ(&marker, leaves[i]->GetUserData());
    const QmgVector3d* points = nullptr;
    uint32_t count = 0;
    ASSERT_EQ(0u, leaves[i]->GetPolyline(&points, &count));
    ASSERT_GE(count, 2u);
    const QmgVector3d* next = nullptr;
    uint32_t nextCount = 0;
    ASSERT_EQ(0u, leaves[(i + 1) % leaves.size()]->GetPolyline(&next, &nextCount));
    EXPECT_NEAR(0.0, std::sqrt((points[count - 1] - next[0]).SquaredLength()), 1e-12) << i;
  }
  // Dense points of the curve lie in the box of some leaf, and in the root's.
  const QmgInterval interval = circle->GetInterval();
  for (int k = 0; k < 2000; ++k) {
    QmgVector3d p;
    ASSERT_EQ(0u, circle->EvaluatePoint(interval.m_dMin + (interval.m_dMax - interval.m_dMin) * k / 2000.0, &p));
    EXPECT_TRUE(Holds(tree->GetBox(), p));
    bool held = false;
    for (const QmgBSplineCurveTree* leaf : leaves) held = held || Holds(leaf->GetBox(), p);
    EXPECT_TRUE(held) << k;
  }
  // The vertical line through the centre crosses the circle twice, on the
  // curve itself.
  std::vector<QmgCurveLineCrossing> crossings;
  for (const QmgBSplineCurveTree* leaf : leaves)
    ASSERT_EQ(0u, leaf->IntersectLine(QmgVector2d(0.5, 0.5), QmgVector2d(0, 1), 1e-12, &crossings));
  ASSERT_EQ(2u, crossings.size());
  for (const QmgCurveLineCrossing& c : crossings) EXPECT_NEAR(0.4, std::fabs(c.m_dLineParameter), 1e-10);
}

TEST(QmgBSplineCurveTree, SegmentsAndBadArguments) {
  QmgBSplineCurveTree* made = nullptr;
  ASSERT_EQ(0u, QmgBSplineCurveTree::CreateSegment(QmgVector3d(1, 2, 7), QmgVector3d(1, 2, 7), &made));
  std::unique_ptr<QmgBSplineCurveTree> point(made);
  EXPECT_TRUE(point->IsLeaf());
  EXPECT_TRUE(Holds(point->GetBox(), QmgVector3d(1, 2, 0)));
  EXPECT_EQ(0.0, point->GetBox().m_min.m_dZ);
  std::vector<QmgCurveLineCrossing> crossings;
  EXPECT_EQ(200u, point->IntersectLine(QmgVector2d(0, 0), QmgVector2d(0, 0), 1e-12, &crossings));
  EXPECT_EQ(200u, point->IntersectLine(QmgVector2d(0, 0), QmgVector2d(1, 0), 1e-12, nullptr));
  // A line along a segment runs along the curve.
  ASSERT_EQ(0u, QmgBSplineCurveTree::CreateSegment(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), &made));
  std::unique_ptr<QmgBSplineCurveTree> segment(made);
  EXPECT_EQ(20u, segment->IntersectLine(QmgVector2d(-1, 0), QmgVector2d(1, 0), 1e-12, &crossings));
  EXPECT_EQ(200u, QmgBSplineCurveTree::CreateSegment(QmgVector3d(NAN, 0, 0), QmgVector3d(1, 0, 0), &made));
  EXPECT_EQ(200u, QmgBSplineCurveTree::CreateSegment(QmgVector3d(0, 0, 0), QmgVector3d(1, 0, 0), nullptr));
}

}  // namespace
