// The pieces a planar boolean face is cut into: addresses of points on its
// loop segments, the classification of a cutting line into intervals, and
// the cutting segments with their split, coverage and removal.
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "kernel/tools/boolean/PolygonLoopFixture.h"
#include "tools/boolean/CuttingLine.h"

namespace {

using namespace QmKernelTools::Boolean::Tessellated;  // NOLINT: the face polygon records
using boolean_test::At;
using boolean_test::Interval;
using boolean_test::SquareLoop;

TEST(PointOnSegment, OrderAndEquality) {
  EXPECT_TRUE(At(0, 2, 0.9) < At(1, 0, 0.0));
  EXPECT_TRUE(At(1, 0, 0.0) < At(1, 0, 0.5));
  EXPECT_TRUE(At(1, 0, 0.5) > At(1, 0, 0.25));
  EXPECT_FALSE(At(1, 0, 0.5) > At(1, 1, 0.0));
  EXPECT_FALSE(At(1, 0, 0.5) < At(1, 0, 0.5));
  EXPECT_FALSE(At(1, 0, 0.5) > At(1, 0, 0.5));
  EXPECT_TRUE(At(1, 0, 0.5) == At(1, 0, 0.5));
  const PointOnSegment none;
  EXPECT_EQ(none.uiLoop, kNoIndex);
  EXPECT_EQ(none.uiSeg, kNoIndex);
  EXPECT_TRUE(none.IsAtSegmentStart());
}

TEST_F(SquareLoop, PointOnSegmentCheck) {
  struct Case {
    PointOnSegment position;
    QmgVector3d point;
    double tolerance;
    int32_t expected;
  };
  const Case cases[] = {
      {At(0, 0, 0.0), {0, 0, 0}, 1e-9, 0},      // at the segment's start
      {At(0, 1, 0.5), {1, 0.5, 0}, 1e-9, 0},    // midway on the second side
      {At(0, 3, 0.25), {0, 0.75, 0}, 1e-9, 0},  // the closing side
      {At(0, 0, 1.0), {1, 0, 0}, 1e-9, -1},     // 1 is refused, even at the end point
      {At(0, 0, -0.1), {-0.1, 0, 0}, 1e-9, -1},
      {At(0, 0, 0.5), {0.5, 0.25, 0}, 0.25, -1},  // a distance equal to the tolerance
      {At(0, 0, 0.5), {0.5, 0.25, 0}, 0.3, 0},
      {At(0, 4, 0.0), {0, 0, 0}, 1e-9, -1},  // past the last segment
      {At(1, 0, 0.0), {0, 0, 0}, 1e-9, -1},  // no such loop
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.position.Check(m_oLoops, m_pPool.Get(), c.point, c.tolerance), c.expected)
        << c.position.uiLoop << " " << c.position.uiSeg << " " << c.position.dSegParam;
  EXPECT_EQ(At(0, 0, 0.0).Check(m_oLoops, nullptr, {0, 0, 0}, 1e-9), -1);

  // A loop naming a point past the pool is refused, not read.
  m_oLoops.m_aLoops.emplace_back(std::vector<uint64_t>{0, 300, 0});
  EXPECT_EQ(At(1, 0, 0.0).Check(m_oLoops, m_pPool.Get(), {0, 0, 0}, 1e-9), -1);
}

TEST_F(SquareLoop, FollowingSegments) {
  const PointOnSegment next = At(0, 3, 0.5).NextSegmentStart(m_oLoops);
  EXPECT_EQ(next, At(0, 0, 0.0));
  EXPECT_EQ(At(0, 1, 0.5).NextSegmentStart(m_oLoops), At(0, 2, 0.0));
  EXPECT_THROW(At(2, 0, 0.0).NextSegmentStart(m_oLoops), std::out_of_range);
  uint64_t segment = 99;
  EXPECT_EQ(m_oLoops.GetNextSegment(At(0, 3, 0.1), segment), 0);
  EXPECT_EQ(segment, 0u);
  EXPECT_EQ(m_oLoops.GetNextSegment(At(1, 0, 0.0), segment), -1);
}

TEST_F(SquareLoop, IntervalCheckAndReset) {
  EXPECT_EQ(LineInterval().Check(m_oLoops, m_pPool.Get(), 1e-9), 0);
  LineInterval free;
  free.m_aPositions.push_back(At(0, 0, 0.0));
  EXPECT_EQ(free.Check(m_oLoops, m_pPool.Get(), 1e-9), -1);  // positions without a point

  // A corner lies on the end of one side and the start of the next.
  LineInterval corner = Interval(2.0, {1, 0, 0}, {At(0, 1, 0.0)}, eIn);
  EXPECT_EQ(corner.Check(m_oLoops, m_pPool.Get(), 1e-9), 0);
  corner.m_aPositions.push_back(At(0, 2, 0.0));  // the second position is wrong
  EXPECT_EQ(corner.Check(m_oLoops, m_pPool.Get(), 1e-9), -1);
  EXPECT_EQ(corner.GetLoop(), 0u);
  EXPECT_EQ(corner.GetSegment(), 1u);
  EXPECT_TRUE(corner.IsFreeOrAtVertex());
  EXPECT_FALSE(Interval(0.0, {1, 0.5, 0}, {At(0, 1, 0.5)}).IsFreeOrAtVertex());
  EXPECT_TRUE(LineInterval().IsFreeOrAtVertex());
  EXPECT_EQ(LineInterval().GetSegment(), kNoIndex);

  corner.m_uiIndexInPool = 3;
  corner.Reset();
  EXPECT_EQ(corner.m_dParam, kNoParam);
  EXPECT_EQ(corner.m_uiIndexInPool, kNoIndex);
  EXPECT_TRUE(corner.m_aPositions.empty());
  EXPECT_EQ(corner.m_sPoint.m_dX, 1.0);  // the point and status stay
  EXPECT_EQ(corner.m_eStatus, eIn);
}

TEST(LineClassification, AddPointMergesNearPoints) {
  LineClassification line(LineFrame{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, false, true, 1e-8);
  ASSERT_EQ(line.m_mIntervals.size(), 1u);  // the sentinel
  EXPECT_EQ(line.m_mIntervals.begin()->first, kNoParam);

  auto a = line.AddPoint(Interval(1.0, {1, 0, 0}, {At(0, 3, 0.5)}));
  // Just below an entry: merged into it, positions sorted and unique.
  auto merged = line.AddPoint(Interval(1.0 - 0.5e-8, {1.0 - 0.5e-8, 0, 0}, {At(0, 3, 0.5), At(0, 1, 0.0)}));
  EXPECT_EQ(merged, a);
  EXPECT_EQ(a->second.m_aPositions, (std::vector<PointOnSegment>{At(0, 1, 0.0), At(0, 3, 0.5)}));
  EXPECT_EQ(a->second.m_dParam, 1.0);
  // Just above the entry before the lower bound: merged into that one.
  line.AddPoint(Interval(3.0, {3, 0, 0}));
  EXPECT_EQ(line.AddPoint(Interval(1.0 + 0.5e-8, {1.0 + 0.5e-8, 0, 0}, {At(0, 2, 0.0)})), a);
  EXPECT_EQ(a->second.m_aPositions.size(), 3u);
  // Farther than the tolerance: an entry of its own.
  auto own = line.AddPoint(Interval(1.0 - 2e-8, {1.0 - 2e-8, 0, 0}));
  EXPECT_NE(own, a);
  // Above every key: inserted even within the tolerance of the last entry.
  auto above = line.AddPoint(Interval(3.0 + 0.5e-8, {3.0 + 0.5e-8, 0, 0}));
  EXPECT_EQ(above->first, 3.0 + 0.5e-8);
  // Never merged into the sentinel, even next to its point.
  auto first = line.AddPoint(Interval(-1e300, {kNoParam, 0, 0}));
  EXPECT_EQ(first->first, -1e300);
  // The same key with a point far off: the entry comes back unchanged.
  auto same = line.AddPoint(Interval(3.0, {3, 5, 0}, {At(1, 1, 0.5)}));
  EXPECT_EQ(same->second.m_sPoint.m_dY, 0.0);
  EXPECT_TRUE(same->second.m_aPositions.empty());
  EXPECT_EQ(line.m_mIntervals.size(), 6u);
}

TEST(LineClassification, CheckAndSetOn) {
  const LineFrame frame{};
  EXPECT_EQ(LineClassification(frame, false, false, 1e-8).Check(), 303);
  LineClassification line(frame, true, true, 1e-8);
  EXPECT_TRUE(line.m_bCoplanar);
  EXPECT_EQ(line.Check(), -1);  // the sentinel is still unknown
  auto a = line.AddPoint(Interval(0.0, {0, 0, 0}, {}, eIn));
  auto b = line.AddPoint(Interval(1.0, {1, 0, 0}, {}, eIn));
  auto c = line.AddPoint(Interval(2.0, {2, 0, 0}, {}, eOut));
  line.m_mIntervals.begin()->second.m_eStatus = eOut;
  EXPECT_EQ(line.Check(), 0);
  c->second.m_eStatus = eIn;
  EXPECT_EQ(line.Check(), -1);  // the line must end outside
  c->second.m_eStatus = eOut;

  line.SetOn(a, a);
  EXPECT_EQ(a->second.m_eStatus, eIn);
  line.SetOn(c, a);  // the later entry first: the same as (a, c)
  EXPECT_EQ(a->second.m_eStatus, eOn);
  EXPECT_EQ(b->second.m_eStatus, eOn);
  EXPECT_EQ(c->second.m_eStatus, eOut);
  EXPECT_EQ(line.m_mIntervals.begin()->second.m_eStatus, eOut);
}

TEST(CuttingSegment, SplitInTheClosedRange) {
  CuttingSegment segment;
  segment.m_sStart = Interval(2.0, {2, 0, 0}, {}, eIn);
  segment.m_sEnd = Interval(5.0, {5, 0, 0}, {}, eIn);
  segment.m_setOtherFaces = {7};
  CuttingSegment second;
  ASSERT_EQ(segment.Split(Interval(5.0, {5, 0, 0}), second), 0);
  EXPECT_EQ(segment.m_sStart.m_dParam, 2.0);
  EXPECT_EQ(segment.m_sEnd.m_dParam, 5.0);
  EXPECT_EQ(segment.m_sEnd.m_eStatus, eOut);
  EXPECT_EQ(second.m_sStart.m_dParam, 5.0);
  EXPECT_EQ(second.m_sStart.m_eStatus, eToInsert);
  EXPECT_EQ(second.m_sEnd.m_eStatus, eIn);  // the old end
  EXPECT_EQ(second.m_setOtherFaces, (std::set<uint32_t>{7}));

  CuttingSegment outside;
  outside.m_sStart = Interval(2.0, {2, 0, 0}, {}, eIn);
  outside.m_sEnd = Interval(5.0, {5, 0, 0}, {}, eIn);
  EXPECT_EQ(outside.Split(Interval(5.5, {5.5, 0, 0}), second), 20);
  EXPECT_EQ(outside.m_sEnd.m_dParam, 5.0);
  EXPECT_EQ(outside.m_sEnd.m_eStatus, eIn);
  EXPECT_EQ(second.m_sEnd.m_dParam, 5.0);  // the copy

  CuttingSegment backwards;
  backwards.m_sStart = Interval(5.0, {5, 0, 0});
  backwards.m_sEnd = Interval(2.0, {2, 0, 0});
  EXPECT_EQ(backwards.Split(Interval(3.0, {3, 0, 0}), second), 0);
  EXPECT_EQ(backwards.m_sEnd.m_dParam, 3.0);
}

TEST_F(SquareLoop, SegmentCoverage) {
  struct Case {
    PointOnSegment s, e, position;
    bool inside;
  };
  const Case cases[] = {
      {At(0, 3, 0.2), At(0, 3, 0.7), At(0, 3, 0.7), false},  // the ends are not inside
      {At(0, 3, 0.2), At(0, 3, 0.7), At(0, 3, 0.5), true},
      {At(0, 3, 0.7), At(0, 3, 0.2), At(0, 3, 0.5), true},
      {At(0, 1, 0.2), At(0, 2, 0.0), At(0, 1, 0.9), true},   // to the start of the next side
      {At(0, 1, 0.2), At(0, 2, 0.1), At(0, 1, 0.9), false},  // past it
      {At(0, 3, 0.5), At(0, 0, 0.0), At(0, 3, 0.6), true},   // the last side wraps to the first
      {At(0, 0, 0.0), At(0, 3, 0.5), At(0, 3, 0.6), true},   // the end on the segment
      {At(0, 3, 0.5), At(0, 0, 0.0), At(0, 3, 0.4), false},
      {At(0, 3, 0.2), At(0, 3, 0.7), At(1, 3, 0.5), false},  // another loop
      {At(0, 1, 0.2), At(0, 1, 0.7), At(0, 2, 0.5), false},  // another segment
  };
  for (const Case& c : cases) {
    CuttingSegment segment;
    segment.m_sStart.m_aPositions = {c.s};
    segment.m_sEnd.m_aPositions = {c.e};
    bool inside = !c.inside;
    EXPECT_EQ(segment.ContainsOnSegment(m_oLoops, c.position, inside), 0);
    EXPECT_EQ(inside, c.inside) << c.s.uiSeg << ":" << c.s.dSegParam << " " << c.e.uiSeg << ":" << c.e.dSegParam
                                << " at " << c.position.uiSeg << ":" << c.position.dSegParam;
  }
  CuttingSegment free;
  free.m_sStart.m_aPositions = {At(0, 3, 0.2)};
  bool inside = true;
  EXPECT_EQ(free.ContainsOnSegment(m_oLoops, At(0, 3, 0.5), inside), 0);
  EXPECT_FALSE(inside);
  CuttingSegment lost;  // a loop that does not exist
  lost.m_sStart.m_aPositions = {At(4, 0, 0.2)};
  lost.m_sEnd.m_aPositions = {At(4, 1, 0.0)};
  EXPECT_EQ(lost.ContainsOnSegment(m_oLoops, At(4, 0, 0.5), inside), -1);
}

TEST_F(SquareLoop, CuttingLineCheckAndRemoval) {
  CuttingLine line;
  EXPECT_EQ(line.m_uiOtherFace, kNoIndex);
  EXPECT_FALSE(line.m_bCoplanar);
  EXPECT_EQ(line.Check(m_oLoops, m_pPool.Get(), 1e-9), 0);

  // A segment across the square from the middle of its bottom to the middle
  // of its top; the check takes its ends in the order the segment runs.
  CuttingSegment across;
  across.m_sStart = Interval(0.0, {0.5, 0, 0}, {At(0, 0, 0.5)});
  across.m_sEnd = Interval(1.0, {0.5, 1, 0}, {At(0, 2, 0.5)});
  line.m_aSegments.push_back(across);
  EXPECT_EQ(line.Check(m_oLoops, m_pPool.Get(), 1e-9), 0);
  line.m_aSegments[0].m_sEnd.m_sPoint = {0.5, 0.9, 0};
  EXPECT_EQ(line.Check(m_oLoops, m_pPool.Get(), 1e-9), -1);
  EXPECT_EQ(line.Check(m_oLoops, m_pPool.Get(), 0.2), 0);
  line.m_aSegments[0].m_bReversed = true;
  EXPECT_EQ(&line.m_aSegments[0].First(), &line.m_aSegments[0].m_sEnd);

  line.m_aSegments.clear();
  for (int i = 0; i < 5; ++i) {
    CuttingSegment s;
    s.m_sStart.m_dParam = i;
    s.m_bToRemove = i == 1 || i == 3;
    line.m_aSegments.push_back(s);
  }
  line.RemoveMarkedSegments();
  ASSERT_EQ(line.m_aSegments.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(line.m_aSegments[i].m_sStart.m_dParam, 2.0 * i);

  CuttingSegment marked = across;
  marked.m_bToRemove = marked.m_bTreated = true;
  marked.m_setCoplanarFaces = {2};
  marked.Reset();
  EXPECT_FALSE(marked.m_bToRemove);
  EXPECT_TRUE(marked.m_bTreated);
  EXPECT_EQ(marked.m_setCoplanarFaces, (std::set<uint32_t>{2}));
  EXPECT_TRUE(marked.m_sStart.m_aPositions.empty());
}

}  // namespace
