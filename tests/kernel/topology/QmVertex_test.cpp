// Vertices: representative point and tolerance of the kinds, the cache of
// a multiple vertex, clones, scaling and transforming, the visitor pair.
#include "topology/QmVertex.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/QmCstPtr.h"
#include "core/QmGraphics.h"
#include "accessor/ZRVQVisitor.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "serialization/stream/QmSerialization.h"
#include "topology/QmTopologyItemServices.h"
#include <cmath>

namespace {

// The vertex comes back with no owner; the callers put it into a counted pointer at once, which
// then deletes it.
QmMultipleVertex* MultipleVertexOf(const std::vector<QmgVector3d>& points) {
  auto* vertex = new QmMultipleVertex;
  for (const QmgVector3d& p : points) vertex->GetPoints().Append(p);
  return vertex;
}

// Compares to within a few units in the last place, not with a chosen tolerance, so the expected
// numbers have to be exact results.
void ExpectPoint(const QmgVector3d& p, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(p.m_dX, x);
  EXPECT_DOUBLE_EQ(p.m_dY, y);
  EXPECT_DOUBLE_EQ(p.m_dZ, z);
}

TEST(QmVertex, MultipleVertexPointIsTheBoxCentreAndToleranceTheEnclosingRadius) {
  struct Case {
    const char* what;
    std::vector<QmgVector3d> points;
    QmgVector3d centre;
    double tolerance;
  };
  // The tolerance is the distance from the box centre to the farthest point. For the last case the
  // centre is the origin and a corner (1,1,1) lies sqrt(3) away. With no points both values fall
  // back to zero.
  const Case cases[] = {
      {"no points", {}, {0, 0, 0}, 0.0},
      {"one point", {{1, 2, 3}}, {1, 2, 3}, 0.0},
      {"two points", {{0, 0, 0}, {2, 0, 0}}, {1, 0, 0}, 1.0},
      // The box centre, not the mean: (0,0,0), (4,0,0), (4,0,0) -> (2,0,0).
      {"box centre", {{0, 0, 0}, {4, 0, 0}, {4, 0, 0}}, {2, 0, 0}, 2.0},
      {"corners", {{-1, -1, -1}, {1, 1, 1}}, {0, 0, 0}, std::sqrt(3.0)},
  };
  for (const Case& c : cases) {
    QmCstPtr<QmMultipleVertex> vertex(MultipleVertexOf(c.points));
    QmgVector3d p;
    vertex->GetPoint(p);
    ExpectPoint(p, c.centre.m_dX, c.centre.m_dY, c.centre.m_dZ);
    EXPECT_DOUBLE_EQ(vertex->GetTolerance(), c.tolerance) << c.what;
    // The square of a rounded root need not be exact: sqrt(3) squared can miss 3 in the last
    // digits, hence the small margin.
    EXPECT_NEAR(vertex->GetToleranceSquared(), c.tolerance * c.tolerance, 1e-15) << c.what;
    EXPECT_DOUBLE_EQ(vertex->ComputeTolerance(), c.tolerance) << c.what;
  }
}

TEST(QmVertex, CacheIsFilledOnDemandAndDroppedByGetPoints) {
  QmCstPtr<QmMultipleVertex> vertex(MultipleVertexOf({{0, 0, 0}, {2, 0, 0}}));
  // Filling in the points computes nothing; centre and radius are worked out when first asked for.
  EXPECT_FALSE(vertex->IsCacheValid());
  // The stored tolerance alone leaves the cache invalid.
  EXPECT_DOUBLE_EQ(vertex->GetStoredTolerance(), 1.0);
  EXPECT_FALSE(vertex->IsCacheValid());
  // Asking for the stored point is what makes the cache valid, after which the tolerance is read
  // again and must be the same as when it was computed alone.
  ExpectPoint(vertex->GetStoredPoint(), 1, 0, 0);
  EXPECT_TRUE(vertex->IsCacheValid());
  EXPECT_DOUBLE_EQ(vertex->GetStoredTolerance(), 1.0);

  // Handing out the point block drops the cache, since the caller can change points through it.
  // With x = 0, 2 and 6 the box runs from 0 to 6, so centre and radius both become 3.
  vertex->GetPoints().Append({6, 0, 0});
  EXPECT_FALSE(vertex->IsCacheValid());
  ExpectPoint(vertex->GetStoredPoint(), 3, 0, 0);
  EXPECT_DOUBLE_EQ(vertex->GetStoredTolerance(), 3.0);
}

TEST(QmVertex, PointBlockGrowsByTheKernelRuleAndKeepsItsPoints) {
  QmCstPtr<QmMultipleVertex> vertex(new QmMultipleVertex);
  QmVertexPointBlock& points = vertex->GetPoints();
  // Capacity grows in steps of five: the sixth point raises it from 5 to 10 and the eleventh from
  // 10 to 15.
  const uint32_t expected[] = {5, 5, 5, 5, 5, 10, 10, 10, 10, 10, 15};
  for (uint32_t i = 0; i < 11; ++i) {
    // Append returns the index of the new point, which equals the count before the call.
    EXPECT_EQ(points.Append({double(i), 0, 0}), i);
    EXPECT_EQ(points.m_uiPointCapacity, expected[i]) << i;
  }
  // Read back after both enlargements, so a point lost while the block grew would be noticed.
  for (uint32_t i = 0; i < 11; ++i) EXPECT_EQ(points.GetAt(i).m_dX, double(i));
  // Removing closes the gap: the point with x = 1 moves to index 0. The count falls to 10, so
  // index 10 is now one past the end and raises the strong assertion.
  points.RemoveAt(0);
  EXPECT_EQ(points.GetCount(), 10u);
  EXPECT_EQ(points.GetAt(0).m_dX, 1.0);
  EXPECT_THROW(points.GetAt(10), QmStrongAssertFailed);
}

TEST(QmVertex, UniqueVertexKeepsItsPointAndTolerance) {
  QmCstPtr<QmUniqueVertex> vertex(new QmUniqueVertex({1, 2, 3}, 0.5));
  QmgVector3d p;
  ExpectPoint(vertex->GetPoint(p), 1, 2, 3);
  EXPECT_DOUBLE_EQ(vertex->GetTolerance(), 0.5);
  EXPECT_DOUBLE_EQ(vertex->GetToleranceSquared(), 0.25);
  // The stored tolerance and the stored point are returned by reference, so writing to them
  // changes the vertex itself.
  vertex->GetStoredTolerance() = 0.25;
  EXPECT_DOUBLE_EQ(vertex->GetTolerance(), 0.25);
  vertex->GetStoredPoint().m_dX = 7;
  EXPECT_DOUBLE_EQ(vertex->m_point.m_dX, 7.0);
  EXPECT_FALSE(vertex->IsEmpty());
  // A vertex has no children to remove, so the call is refused with code 22.
  EXPECT_EQ(vertex->RemoveChild(vertex.Get()), 22u);
}

TEST(QmVertex, UniqueVertexPointsAreSharedAndAlwaysEmpty) {
  QmCstPtr<QmUniqueVertex> a(new QmUniqueVertex);
  QmCstPtr<QmUniqueVertex> b(new QmUniqueVertex);
  QmVertexPointBlock& points = a->GetPoints();
  // Unique vertices have no point list of their own. They hand out one common block, which is
  // emptied on each request, so nothing can be kept in it.
  EXPECT_EQ(&points, &b->GetPoints());
  EXPECT_EQ(points.GetCount(), 0u);
  // Whatever a caller puts there is gone for the next one.
  points.Append({1, 1, 1});
  EXPECT_EQ(b->GetPoints().GetCount(), 0u);
}

TEST(QmVertex, ClonesAreOfTheOwnClassWithTheirOwnGraphics) {
  QmCstPtr<QmUniqueVertex> unique(new QmUniqueVertex({1, 0, 0}, 0.1));
  unique->GetOrCreateGraphics()->m_usLayer = 7;
  QmCstPtr<QmMultipleParamVertex> param(new QmMultipleParamVertex);
  param->GetPoints().Append({1, 2, 3});
  param->GetPoints().Append({3, 2, 1});
  param->m_aParameters.Append(0.5);
  param->m_aItems.Append(unique.Get());

  // This pointer is reused for three clones. Each clone is put into its own counted pointer before
  // the next call overwrites it; without that its address would be lost.
  QmVertex* out = nullptr;
  ASSERT_EQ(unique->Clone(out), 0u);
  QmCstPtr<QmVertex> uniqueClone(out);
  EXPECT_EQ(out->GetReferenceCount(), 1u);  // count 0 until held here
  EXPECT_EQ(out->GetType(), 1000004u);
  EXPECT_DOUBLE_EQ(out->GetTolerance(), 0.1);
  ASSERT_NE(out->GetGraphics(), nullptr);
  // The graphics are copied, not shared: another object with the same layer, so changing the
  // clone's layer leaves the source alone.
  EXPECT_NE(out->GetGraphics(), unique->GetGraphics());
  EXPECT_EQ(out->GetGraphics()->m_usLayer, 7);

  ASSERT_EQ(param->Clone(out), 0u);
  QmCstPtr<QmVertex> paramClone(out);
  EXPECT_EQ(out->GetType(), 1000005u);
  auto* copy = static_cast<QmMultipleParamVertex*>(out);
  EXPECT_EQ(copy->GetCount(), 2u);
  // The clone has its own point block, while the items in its list are the same objects as in the
  // source.
  EXPECT_NE(copy->m_pPoints, param->m_pPoints);
  EXPECT_EQ(copy->m_aParameters.GetCount(), 1u);
  EXPECT_EQ(copy->m_aItems[0], unique.Get());
  QmgVector3d p;
  // The points (1,2,3) and (3,2,1) have their box centre at (2,2,2).
  ExpectPoint(out->GetPoint(p), 2, 2, 2);
  EXPECT_EQ(out->GetGraphics(), nullptr);

  QmCstPtr<QmMultipleVertex> plain(new QmMultipleVertex);
  ASSERT_EQ(plain->Clone(out), 0u);
  QmCstPtr<QmVertex> plainClone(out);
  EXPECT_EQ(out->GetType(), 1000003u);
  // A vertex that was never given a point has no block, and cloning it does not create one.
  EXPECT_EQ(static_cast<QmMultipleVertex*>(out)->m_pPoints, nullptr);
}

TEST(QmVertex, ScaleAndTransformMoveThePointsAndScaleTheTolerance) {
  QmCstPtr<QmUniqueVertex> unique(new QmUniqueVertex({1, 2, 3}, 0.01));
  EXPECT_EQ(unique->Scale(2.0), 0u);
  ExpectPoint(unique->m_point, 2, 4, 6);
  EXPECT_DOUBLE_EQ(unique->GetTolerance(), 0.02);

  QmgAxis2Placement move;
  move.m_origin = {10, 0, 0};
  // A move with scale 1 adds the origin to the point, so x goes from 2 to 12, and the tolerance of
  // 0.02 is kept.
  EXPECT_EQ(unique->Transform(move, 1.0), 0u);
  ExpectPoint(unique->m_point, 12, 4, 6);
  EXPECT_DOUBLE_EQ(unique->GetTolerance(), 0.02);

  // A quarter turn about z after doubling.
  QmgAxis2Placement turn;
  // These axes send x to y and y to minus x. With the factor 2, (1,0,0) becomes (0,2,0) and
  // (0,1,0) becomes (-2,0,0).
  turn.m_xAxis = {0, 1, 0};
  turn.m_yAxis = {-1, 0, 0};
  QmCstPtr<QmMultipleVertex> multiple(MultipleVertexOf({{1, 0, 0}, {0, 1, 0}}));
  // Fills the cache first; otherwise finding it invalid afterwards would say nothing about the
  // transform.
  multiple->GetStoredPoint();
  EXPECT_EQ(multiple->Transform(turn, 2.0), 0u);
  ExpectPoint(multiple->GetAt(0), 0, 2, 0);
  ExpectPoint(multiple->GetAt(1), -2, 0, 0);
  EXPECT_FALSE(multiple->IsCacheValid());
  EXPECT_EQ(multiple->Scale(0.5), 0u);
  ExpectPoint(multiple->GetAt(1), -1, 0, 0);
}

// Records the vertex visits the library's own visit entries hand to the
// visitor; an enter answers enterResult.
class VertexVisitor : public ZRVQVisitor {
 public:
  // The visits in the order they arrive, 'e' for an enter and 'l' for a leave.
  std::vector<std::pair<char, QmTopoVisitKind>> calls;
  uint32_t enterResult = 0;
  uint32_t EnterUniqueVertex(ZRVQVisitArgument<QmUniqueVertex>::Type v) override {
    return Enter(QmTopoVisitKind::UniqueVertex, *v);
  }
  uint32_t LeaveUniqueVertex(ZRVQVisitArgument<QmUniqueVertex>::Type) override {
    calls.push_back({'l', QmTopoVisitKind::UniqueVertex});
    return 0;
  }
  uint32_t EnterMultipleVertex(ZRVQVisitArgument<QmMultipleVertex>::Type v) override {
    return Enter(QmTopoVisitKind::MultipleVertex, *v);
  }
  uint32_t LeaveMultipleVertex(ZRVQVisitArgument<QmMultipleVertex>::Type) override {
    calls.push_back({'l', QmTopoVisitKind::MultipleVertex});
    return 0;
  }

 private:
  // Both enter methods end here, so the reference count is checked while the visit is running.
  uint32_t Enter(QmTopoVisitKind kind, const QmTopoItem& item) {
    EXPECT_GE(item.GetReferenceCount(), 1u);  // held for the call
    calls.push_back({'e', kind});
    return enterResult;
  }
};

TEST(VertexVisitTest, EachKindVisitsAsItsOwnAndAStopIsReturned) {
  VertexVisitor visitor;
  QmUniqueVertex unique;  // not counted: visiting must not delete it
  QmMultipleParamVertex param;
  EXPECT_EQ(unique.Accept(visitor), 0u);
  // The visit takes a reference and gives it back without deleting the vertex, which lives on the
  // stack and starts with a count of 0.
  EXPECT_EQ(unique.GetReferenceCount(), 0u);
  EXPECT_EQ(param.Accept(visitor), 0u);
  // The second pair comes from the vertex with parameters: it is visited as a multiple vertex.
  const std::vector<std::pair<char, QmTopoVisitKind>> expected = {
      {'e', QmTopoVisitKind::UniqueVertex},
      {'l', QmTopoVisitKind::UniqueVertex},
      {'e', QmTopoVisitKind::MultipleVertex},
      {'l', QmTopoVisitKind::MultipleVertex}};
  EXPECT_EQ(visitor.calls, expected);

  visitor.calls.clear();
  visitor.enterResult = 5;
  // A non-zero answer from an enter ends the visit and becomes the result of Accept; the leave is
  // skipped, so a single call is recorded.
  EXPECT_EQ(unique.Accept(visitor), 5u);
  EXPECT_EQ(visitor.calls.size(), 1u);
}

TEST(QmVertex, SerializationGoesThroughItsRegisteredWriter) {
  QmCstPtr<QmUniqueVertex> vertex(new QmUniqueVertex);
  QmSerialization writer;
  // Both the PRC record and the native form are registered.
  EXPECT_EQ(vertex->SerializePRC(writer), 1u);
  EXPECT_EQ(vertex->Serialize(writer), 1u);
}

}  // namespace
