// Wire edges: the stored interval against the curve's own interval.
#include "topology/QmWireEdge.h"

#include <gtest/gtest.h>

#include "kernel/topology/TopoCoreTestSupport.h"

namespace {

using topotest::Line;

// A line of parameter interval [0, 10].
QmCstPtr<QmgCurve> TenLong() { return Line({0, 0, 0}, {10, 0, 0}); }

// An edge without a curve still counts as standing for the whole curve, and its interval is empty.
TEST(QmWireEdge, NewEdgeStandsForTheWholeCurve) {
  QmCstPtr<QmWireEdge> none(new QmWireEdge);
  EXPECT_TRUE(none->IsCurveInterval());
  EXPECT_TRUE(none->GetInterval().IsEmpty());
  // The edge is handed itself, which is not one of its children, so the call answers with status
  // 22.
  EXPECT_EQ(none->RemoveChild(none.Get()), 22u);
  EXPECT_FALSE(none->IsEmpty());

  QmCstPtr<QmgCurve> curve = TenLong();
  QmCstPtr<QmWireEdge> edge(new QmWireEdge(curve.Get(), QmgInterval()));
  // One reference is the local pointer's and one the edge's, so resetting the edge must bring the
  // count back to 1.
  EXPECT_EQ(curve->GetReferenceCount(), 2u);
  EXPECT_TRUE(edge->IsCurveInterval());
  EXPECT_EQ(edge->GetInterval(), QmgInterval(0, 10));
  edge.Reset();
  EXPECT_EQ(curve->GetReferenceCount(), 1u);
}

// Every case starts from a stored [2, 5], so the stored value afterwards tells the outcomes apart:
// replaced, emptied or left alone. Status 0 alone does not mean that the given interval was
// stored, as {-1, 11} shows.
TEST(QmWireEdge, SetIntervalStoresInsideKeepsAroundAndRefusesOverlaps) {
  struct Case {
    QmgInterval given;
    uint32_t status;
    QmgInterval stored;  // after [2, 5] was stored first
  };
  const Case cases[] = {
      {{3, 4}, 0, {3, 4}},
      {{0, 10}, 0, {1, -1}},   // the whole curve: normalised to empty
      {{-1, 11}, 0, {2, 5}},   // around the curve: nothing stored
      {{5, 12}, 0xFFFFFFFFu, {2, 5}},
      {{-3, 1}, 0xFFFFFFFFu, {2, 5}},
      {{12, 13}, 0xFFFFFFFFu, {2, 5}},
      {{11, -1}, 0xFFFFFFFFu, {2, 5}},  // reversed and outside
      {{5, 2}, 0, {5, 2}},     // reversed inside: stored, reads as whole
  };
  for (const Case& c : cases) {
    // A new edge for each case keeps one case's stored interval out of the next.
    QmCstPtr<QmWireEdge> edge(new QmWireEdge(TenLong().Get(), QmgInterval()));
    ASSERT_EQ(edge->SetInterval({2, 5}), 0u);
    EXPECT_EQ(edge->SetInterval(c.given), c.status) << c.given.m_dMin << " " << c.given.m_dMax;
    EXPECT_EQ(edge->GetStoredInterval(), c.stored) << c.given.m_dMin << " " << c.given.m_dMax;
  }
  // The stored and the effective interval differ here: {5, 2} is kept as given, but GetInterval
  // falls back to the curve's [0, 10].
  QmCstPtr<QmWireEdge> reversed(new QmWireEdge(TenLong().Get(), QmgInterval()));
  reversed->SetInterval({5, 2});
  EXPECT_TRUE(reversed->IsCurveInterval());
  EXPECT_EQ(reversed->GetInterval(), QmgInterval(0, 10));
}

// With no curve there is nothing to compare against, so [-5, 100] is stored and returned
// unchanged. IsCurveInterval stays true even so, and therefore does not imply an empty stored
// interval.
TEST(QmWireEdge, WithoutCurveAnyIntervalIsStored) {
  QmCstPtr<QmWireEdge> edge(new QmWireEdge);
  EXPECT_EQ(edge->SetInterval({-5, 100}), 0u);
  EXPECT_EQ(edge->GetInterval(), QmgInterval(-5, 100));
  EXPECT_TRUE(edge->IsCurveInterval());
}

// An end that is off by 1e-13 is taken as the curve's own and reads back as exactly 10, while 1e-9
// is a real difference and is kept.
TEST(QmWireEdge, RoundingDifferencesCountAsTheWholeCurve) {
  QmCstPtr<QmWireEdge> edge(new QmWireEdge(TenLong().Get(), QmgInterval(0, 10 + 1e-13)));
  EXPECT_TRUE(edge->IsCurveInterval());
  EXPECT_EQ(edge->GetInterval(), QmgInterval(0, 10));
  QmCstPtr<QmWireEdge> apart(new QmWireEdge(TenLong().Get(), QmgInterval(0, 10 - 1e-9)));
  EXPECT_FALSE(apart->IsCurveInterval());
  EXPECT_EQ(apart->GetInterval(), QmgInterval(0, 10 - 1e-9));
}

// The interval is stored before any curve exists, so the comparison with the curve happens in
// SetCurve: [0, 10] becomes empty, [2, 5] stays.
TEST(QmWireEdge, SetCurveNormalisesOnlyAnExactWholeInterval) {
  QmCstPtr<QmWireEdge> edge(new QmWireEdge(nullptr, QmgInterval(0, 10)));
  edge->SetCurve(TenLong().Get());
  EXPECT_TRUE(edge->GetStoredInterval().IsEmpty());

  QmCstPtr<QmWireEdge> part(new QmWireEdge(nullptr, QmgInterval(2, 5)));
  part->SetCurve(TenLong().Get());
  EXPECT_EQ(part->GetStoredInterval(), QmgInterval(2, 5));
  EXPECT_EQ(part->GetInterval(), QmgInterval(2, 5));
  // Taking the curve away must not disturb the stored interval.
  part->SetCurve(nullptr);
  EXPECT_EQ(part->GetCurve(), nullptr);
  EXPECT_EQ(part->GetStoredInterval(), QmgInterval(2, 5));
}

}  // namespace
