// The loops of a planar boolean face: their queries, and the insertion of
// cutting segments as new loops, slits, splits, bridges and edge marks.
#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

#include "kernel/tools/boolean/PolygonLoopFixture.h"
#include "tools/boolean/CuttingLine.h"

namespace {

using namespace QmKernelTools::Boolean::Tessellated;  // NOLINT: the face polygon records
using boolean_test::At;
using boolean_test::Interval;
using boolean_test::SquareLoop;

// Pool offsets count coordinates, three to a point, so the square's corners read 0, 3, 6, 9. The
// closing vertex is listed too: an untouched square gives five entries, the first and last equal.
std::vector<uint64_t> Pools(const PolygonLoop& loop) {
  std::vector<uint64_t> out;
  for (const LoopVertex& v : loop.m_aVertices) out.push_back(v.uiPool);
  return out;
}

// A vertex's status speaks for the segment that starts at it. The closing vertex starts none, so
// the insertions below leave its entry U.
std::vector<VertexStatus> Statuses(const PolygonLoop& loop) {
  std::vector<VertexStatus> out;
  for (const LoopVertex& v : loop.m_aVertices) out.push_back(v.m_eStatus);
  return out;
}

constexpr VertexStatus U = eVertexUnknown, I = eVertexIn, O = eVertexOut;

// Insertions into the square (seen from +z). The cutting line's face normal
// is +z and the other face's normal -y: an edge running +x has the other
// face's inside on its left, In; an edge running -x Out.
class SquareInsertion : public SquareLoop {
 protected:
  // The base set-up must run first: it fills offsets 0 to 9 with the corners, and the offsets 12
  // and 15 used in the tests rest on that order.
  void SetUp() override {
    SquareLoop::SetUp();
    m_pPool->AddPoint(QmgVector3d(0.5, 0.5, 0));  // P, offset 12
    m_pPool->AddPoint(QmgVector3d(0.7, 0.5, 0));  // Q, offset 15
    // The context keeps a pointer, so a test that changes m_sFrame in place changes what the next
    // insertion sees.
    m_sContext.m_pLineFrame = &m_sFrame;
  }
  // A segment between two ends (pool offset, point, position or none).
  CuttingSegment Segment(uint64_t pool1, const QmgVector3d& p1, const std::vector<PointOnSegment>& at1,
                         uint64_t pool2, const QmgVector3d& p2, const std::vector<PointOnSegment>& at2) {
    CuttingSegment s;
    // The first end must be eToInsert and the second eOut. RefusedSegments swaps the two and is
    // turned down.
    s.m_sStart = Interval(0.0, p1, at1, eToInsert);
    s.m_sStart.m_uiIndexInPool = pool1;
    s.m_sEnd = Interval(1.0, p2, at2, eOut);
    s.m_sEnd.m_uiIndexInPool = pool2;
    // With a single other face the line frame's own normal decides the end statuses, and
    // m_fOtherFaceNormal need not be set.
    s.m_setOtherFaces = {7};
    return s;
  }
  LineFrame m_sFrame{{0, 0, 0}, {1, 0, 0}, {0, 0, 1}, {0, -1, 0}};
  InsertionContext m_sContext;
};

TEST_F(SquareLoop, LoopQueries) {
  PolygonLoop& loop = m_oLoops.At(0);
  EXPECT_EQ(loop.GetSegmentCount(), 4u);
  // Next(3) reaches the closing vertex, which repeats pool 0. Previous(0) has to step over that
  // copy to vertex 3, pool 9. At wraps by the segment count, not the vertex count: 5 mod 4 is 1,
  // pool 3.
  EXPECT_EQ(loop.Next(3).uiPool, 0u);
  EXPECT_EQ(loop.Previous(0).uiPool, 9u);
  EXPECT_EQ(loop.At(5).uiPool, 3u);
  EXPECT_THROW(m_oLoops.At(1), std::out_of_range);
  // A lone vertex makes no segment, so there is nothing to wrap by and the query throws.
  EXPECT_THROW(PolygonLoop(std::vector<uint64_t>{0}).Next(0), std::out_of_range);

  struct StatusCase {
    std::vector<VertexStatus> statuses;
    VertexStatus common;
    int32_t result;
  };
  const StatusCase statusCases[] = {
      {{U, I, U, I, U}, I, 0}, {{I, O, U, U, U}, U, -1}, {{U, U, U, U, U}, U, 0}, {{O, O, O, O, I}, U, -1}};
  for (const StatusCase& c : statusCases) {
    for (size_t i = 0; i < 5; ++i) loop.m_aVertices[i].m_eStatus = c.statuses[i];
    // No row expects Out, so a call that left its output untouched would fail the comparison.
    VertexStatus common = eVertexOut;
    EXPECT_EQ(loop.GetIntersectionStatus(common), c.result);
    EXPECT_EQ(common, c.common);
  }

  PolygonLoop contacts(std::vector<uint64_t>{0, 3, 6, 0});
  // The last set belongs to the closing vertex. Being empty, it would spoil the common face 5 if
  // it were counted.
  const std::set<uint32_t> sets[] = {{3, 5}, {5}, {1, 5}, {}};
  for (size_t i = 0; i < 4; ++i) contacts.m_aVertices[i].m_setContacts = sets[i];
  uint32_t face = 0;
  EXPECT_TRUE(contacts.FindCommonContact(face));
  EXPECT_EQ(face, 5u);
  // {3, 5} and {3} still share 3, but the third vertex's {1, 5} does not hold it. On failure the
  // output becomes all ones rather than keeping the earlier 5.
  contacts.m_aVertices[1].m_setContacts = {3};
  EXPECT_FALSE(contacts.FindCommonContact(face));
  EXPECT_EQ(face, ~uint32_t{0});
  EXPECT_FALSE(PolygonLoop().FindCommonContact(face));
  PolygonLoop single(std::vector<uint64_t>{0});
  // One vertex is enough here although it has no segment; of several common faces the lowest is
  // answered.
  single.m_aVertices[0].m_setContacts = {4, 8};
  EXPECT_TRUE(single.FindCommonContact(face));
  EXPECT_EQ(face, 4u);

  loop.m_aVertices[1].m_eStatus = I;
  loop.m_eInnerStatus = eLoopOuter;
  loop.Reverse(true);
  EXPECT_EQ(Pools(loop), (std::vector<uint64_t>{0, 9, 6, 3, 0}));
  // The mark stays with its vertex, pool 3, now at index 3. It does not move to the start of the
  // reversed edge: the edge from 3 to 6 now starts at pool 6, index 2. The flag true also turns
  // the outer loop into an inner one; ReverseAll(false) below leaves that alone.
  EXPECT_EQ(loop.m_aVertices[3].m_eStatus, I);
  EXPECT_EQ(loop.m_eInnerStatus, eLoopInner);
  m_oLoops.ReverseAll(false);
  EXPECT_EQ(Pools(loop), (std::vector<uint64_t>{0, 3, 6, 9, 0}));
  EXPECT_EQ(loop.m_eInnerStatus, eLoopInner);
}

TEST(PolygonLoop, VertexAngles) {
  // An L-shaped loop: (0,0) (2,0) (2,1) (1,1) (1,2) (0,2); the corner at
  // (1,1), vertex 3, is reflex.
  QmCstPtr<QmPoolOfPoints> pool(new QmPoolOfPoints);
  // The corners take offsets 0 to 15; the three points tried against them are 18, 21 and 24.
  for (const QmgVector3d& p : {QmgVector3d(0, 0, 0), QmgVector3d(2, 0, 0), QmgVector3d(2, 1, 0),
                               QmgVector3d(1, 1, 0), QmgVector3d(1, 2, 0), QmgVector3d(0, 2, 0),
                               QmgVector3d(0.5, 0.5, 0), QmgVector3d(1.5, 1.5, 0), QmgVector3d(1.5, 0.5, 0)})
    pool->AddPoint(p);
  PolygonLoop l(std::vector<uint64_t>{0, 3, 6, 9, 12, 15, 0});
  const QmgVector3d up(0, 0, 1);
  EXPECT_TRUE(l.IsPointInVertexAngle(0, 18, *pool, up));   // inside the convex corner at the origin
  // Only directions count, not edge lengths: (1.5, 1.5) lies in the quadrant at the origin
  // although outside the L. The flipped normal makes the angle the other 270 degrees, which leaves
  // the point out.
  EXPECT_FALSE(l.IsPointInVertexAngle(0, 21, *pool, {0, 0, -1}));
  EXPECT_TRUE(l.IsPointInVertexAngle(3, 18, *pool, up));   // the reflex corner
  // At vertex 3 the edges arrive along -x and leave along +y, so their left sides are y < 1 and x
  // < 1. A reflex corner needs only one of them: (1.5, 0.5) passes the first, (1.5, 1.5) neither.
  EXPECT_TRUE(l.IsPointInVertexAngle(3, 24, *pool, up));   // left of one edge only
  EXPECT_FALSE(l.IsPointInVertexAngle(3, 21, *pool, up));  // in the notch
  EXPECT_FALSE(l.IsPointInVertexAngle(3, 300, *pool, up));  // past the pool
}

TEST_F(SquareLoop, PointsAndDegenerateLoops) {
  m_oLoops.At(0).m_aVertices[2].m_eStatus = I;
  m_oLoops.At(0).m_aVertices[2].m_setContacts = {4};
  // Parameters 0 and 1 are existing vertices, segment 4 is past the last one (3), and loop 1 does
  // not exist. Each is refused with the loop unchanged.
  EXPECT_EQ(m_oLoops.InsertPoint(12, At(0, 2, 0.0)), -1);
  EXPECT_EQ(m_oLoops.InsertPoint(12, At(0, 2, 1.0)), -1);
  EXPECT_EQ(m_oLoops.InsertPoint(12, At(0, 4, 0.5)), -1);
  EXPECT_EQ(m_oLoops.InsertPoint(12, At(1, 0, 0.5)), -1);
  EXPECT_EQ(m_oLoops.At(0).m_aVertices.size(), 5u);
  ASSERT_EQ(m_oLoops.InsertPoint(12, At(0, 2, 0.5)), 0);
  const PolygonLoop& loop = m_oLoops.At(0);
  EXPECT_EQ(Pools(loop), (std::vector<uint64_t>{0, 3, 6, 12, 9, 0}));
  // Both halves of the split segment keep what the whole one carried: the new vertex copies status
  // and contacts from the segment's start, vertex 2.
  EXPECT_EQ(loop.m_aVertices[3].m_eStatus, I);
  EXPECT_EQ(loop.m_aVertices[3].m_setContacts, (std::set<uint32_t>{4}));

  std::vector<LoopVertex> rotated;
  // The walk starts at vertex 2, drops the old closing copy of pool 0 and repeats pool 6 at the
  // end. Index 5 is the closing vertex and no valid start.
  EXPECT_EQ(m_oLoops.AppendRotated(loop, 2, rotated), 0);
  std::vector<uint64_t> pools;
  for (const LoopVertex& v : rotated) pools.push_back(v.uiPool);
  EXPECT_EQ(pools, (std::vector<uint64_t>{6, 12, 9, 0, 3, 6}));
  EXPECT_EQ(m_oLoops.AppendRotated(loop, 5, rotated), -1);
  EXPECT_EQ(m_oLoops.AppendRotated(PolygonLoop(std::vector<uint64_t>{0, 0}), 0, rotated), -1);

  // This ends the life of the loop reference taken above; it must not be used from here on.
  m_oLoops.m_aLoops.clear();
  // A loop that only runs out and back goes when both its edges carry the same known status. {I,
  // O} and {U, U} stay, in their order.
  const VertexStatus pairs[][2] = {{I, I}, {I, O}, {U, U}, {O, O}};
  for (const auto& pair : pairs) {
    PolygonLoop two(std::vector<uint64_t>{0, 3, 0});
    two.m_aVertices[0].m_eStatus = pair[0];
    two.m_aVertices[1].m_eStatus = pair[1];
    m_oLoops.m_aLoops.push_back(two);
  }
  m_oLoops.RemoveDegenerateLoops();
  ASSERT_EQ(m_oLoops.Size(), 2u);
  EXPECT_EQ(m_oLoops.At(0).m_aVertices[1].m_eStatus, O);
  EXPECT_EQ(m_oLoops.At(1).m_aVertices[0].m_eStatus, U);
  m_oLoops.Clear();
  EXPECT_EQ(m_oLoops.Size(), 0u);
}

TEST_F(SquareInsertion, EndStatuses) {
  const QmgVector3d b(0, 0, 1), n(0, 0, 1);
  const LineInterval a = Interval(0, {0, 0, 0}), right = Interval(1, {1, 0, 0});
  EXPECT_EQ(SideOfSegment(a, right, b, {0, -1, 0}, false), I);
  EXPECT_EQ(SideOfSegment(a, right, b, {0, -1, 0}, true), O);
  // Equal ends give no direction to take a side from, so the two vectors decide: parallel answers
  // Out here, perpendicular In.
  EXPECT_EQ(SideOfSegment(a, a, b, n, false), O);  // degenerate: b is n
  EXPECT_EQ(SideOfSegment(a, a, b, {0, 1, 0}, false), I);

  VertexStatus st1 = U, st2 = U;
  // The first status is for the run from start to end (+x, In), the second for the way back (-x,
  // Out).
  CuttingSegment s = Segment(0, {0.2, 0.5, 0}, {}, 3, {0.8, 0.5, 0}, {});
  EXPECT_EQ(m_oLoops.ComputeEndStatuses(m_sContext, s, st1, st2), 0);
  EXPECT_EQ(st1, I);
  EXPECT_EQ(st2, O);
  // When the only other face is coplanar neither side can be told: the call succeeds and resets
  // both statuses to U.
  s.m_setCoplanarFaces = {7};
  EXPECT_EQ(m_oLoops.ComputeEndStatuses(m_sContext, s, st1, st2), 0);
  EXPECT_EQ(st1, U);
  EXPECT_EQ(st2, U);

  // Along an edge of the other solid: the normals of its two faces decide;
  // the first face giving Out stops.
  s.m_setCoplanarFaces.clear();
  s.m_setOtherFaces = {7, 9};
  EXPECT_EQ(m_oLoops.ComputeEndStatuses(m_sContext, s, st1, st2), 200);  // no other solid
  std::vector<uint32_t> asked;
  m_sContext.m_fOtherFaceNormal = [&](uint32_t face, QmgVector3d& normal) {
    asked.push_back(face);
    normal = face == 7 ? QmgVector3d(0, -1, 0) : QmgVector3d(0, 1, 0);
    return 0;
  };
  EXPECT_EQ(m_oLoops.ComputeEndStatuses(m_sContext, s, st1, st2), 0);
  EXPECT_EQ(st1, O);  // face 7 In, face 9 Out
  EXPECT_EQ(st2, O);  // face 7 Out at once
  // The first end asks 7 (In), so it must go on to 9 (Out). The second end gets Out from 7 and
  // never asks 9: three calls in all.
  EXPECT_EQ(asked, (std::vector<uint32_t>{7, 9, 7}));
  s.m_setCoplanarFaces = {9};  // skipped
  EXPECT_EQ(m_oLoops.ComputeEndStatuses(m_sContext, s, st1, st2), 0);
  EXPECT_EQ(st1, I);
  EXPECT_EQ(st2, O);
  m_sContext.m_fOtherFaceNormal = [](uint32_t, QmgVector3d&) { return 20; };
  EXPECT_EQ(m_oLoops.ComputeEndStatuses(m_sContext, s, st1, st2), 20);

  // The callback still answers 20, yet -1 comes back: the number of faces is checked before any
  // normal is asked for.
  s.m_setOtherFaces = {1, 2, 3};
  EXPECT_EQ(m_oLoops.ComputeEndStatuses(m_sContext, s, st1, st2), -1);
  s.m_setOtherFaces.clear();
  EXPECT_EQ(m_oLoops.ComputeEndStatuses(m_sContext, s, st1, st2), -1);
  m_sContext.m_pLineFrame = nullptr;
  // The face set is still empty, so 200 instead of -1 shows that the missing frame is noticed
  // first.
  EXPECT_EQ(m_oLoops.ComputeEndStatuses(m_sContext, s, st1, st2), 200);
}

TEST_F(SquareInsertion, NewLoopAndSlit) {
  CuttingSegment free = Segment(12, {0.5, 0.5, 0}, {}, 15, {0.7, 0.5, 0}, {});
  free.m_setCoplanarFaces = {};
  // With neither end on a loop, the segment becomes a loop of its own, there and back, at index 1.
  // Only the first position is filled.
  InsertionResult r = m_oLoops.InsertSegment(free, m_sContext);
  ASSERT_EQ(r.m_eType, eNewLoop);
  EXPECT_EQ(r.m_aPositions[0], At(1, 0, 0.0));
  EXPECT_EQ(r.m_aPositions[1], PointOnSegment());
  EXPECT_EQ(Pools(m_oLoops.At(1)), (std::vector<uint64_t>{12, 15, 12}));
  EXPECT_EQ(Statuses(m_oLoops.At(1)), (std::vector<VertexStatus>{I, O, U}));

  // From vertex 2 (1, 1) to P: a slit.
  m_oLoops.m_aLoops.resize(1);
  CuttingSegment slit = Segment(6, {1, 1, 0}, {At(0, 2, 0.0)}, 12, {0.5, 0.5, 0}, {});
  r = m_oLoops.InsertSegment(slit, m_sContext);
  ASSERT_EQ(r.m_eType, eAddInLoop);
  EXPECT_EQ(r.m_aPositions[0], At(0, 2, 0.0));
  EXPECT_EQ(r.m_aPositions[1], At(0, 2, 0.0));
  EXPECT_EQ(r.m_uiCount0, 5u);
  // Vertex 2 now stands at index 2, where the slit leaves, and at index 4, where the old edge to 9
  // goes on with its own status. The count of 5 is the loop's size before the insertion.
  EXPECT_EQ(Pools(m_oLoops.At(0)), (std::vector<uint64_t>{0, 3, 6, 12, 6, 9, 0}));
  // The edge to P runs -x and -y: Out with the other face's normal -y; back In.
  EXPECT_EQ(Statuses(m_oLoops.At(0)), (std::vector<VertexStatus>{U, U, O, I, U, U, U}));
  EXPECT_FALSE(slit.m_bReversed);

  // The same slit given from the free end: the ends swap.
  m_oLoops.m_aLoops.resize(1);
  // The slit changed loop 0 itself, so dropping the extra loops is not enough to start afresh.
  m_oLoops.m_aLoops[0] = PolygonLoop(std::vector<uint64_t>{0, 3, 6, 9, 0});
  CuttingSegment back = Segment(12, {0.5, 0.5, 0}, {}, 6, {1, 1, 0}, {At(0, 2, 0.0)});
  r = m_oLoops.InsertSegment(back, m_sContext);
  ASSERT_EQ(r.m_eType, eAddInLoop);
  EXPECT_TRUE(back.m_bReversed);
  EXPECT_EQ(Pools(m_oLoops.At(0)), (std::vector<uint64_t>{0, 3, 6, 12, 6, 9, 0}));
}

TEST_F(SquareInsertion, SplitAndMarks) {
  // From vertex 1 to vertex 3, and the same given backwards.
  for (bool backwards : {false, true}) {
    m_oLoops.m_aLoops.assign(1, PolygonLoop(std::vector<uint64_t>{0, 3, 6, 9, 0}));
    CuttingSegment s = backwards ? Segment(9, {0, 1, 0}, {At(0, 3, 0.0)}, 3, {1, 0, 0}, {At(0, 1, 0.0)})
                                 : Segment(3, {1, 0, 0}, {At(0, 1, 0.0)}, 9, {0, 1, 0}, {At(0, 3, 0.0)});
    const InsertionResult r = m_oLoops.InsertSegment(s, m_sContext);
    ASSERT_EQ(r.m_eType, eSplitLoop);
    EXPECT_EQ(s.m_bReversed, backwards);
    // Both pieces hold the chord, in opposite directions: 3 to 9 in loop 0 and 9 to 3 in loop 1.
    // Their statuses are therefore opposite.
    EXPECT_EQ(Pools(m_oLoops.At(0)), (std::vector<uint64_t>{0, 3, 9, 0}));
    EXPECT_EQ(Pools(m_oLoops.At(1)), (std::vector<uint64_t>{3, 6, 9, 3}));
    EXPECT_EQ(m_oLoops.At(0).m_aVertices[1].m_eStatus, O);  // (1,0) to (0,1) runs -x
    EXPECT_EQ(Statuses(m_oLoops.At(1)), (std::vector<VertexStatus>{U, U, I, U}));
    EXPECT_EQ(r.m_aPositions[0], At(0, 1, 0.0));
    EXPECT_EQ(r.m_aPositions[1], At(0, 3, 0.0));
    EXPECT_EQ(r.m_aPositions[2], At(1, 0, 0.0));
    // Pool 9 was vertex 3; with pool 6 gone to the new loop it is vertex 2 of the shortened one.
    // Positions held from before a split must be renumbered likewise.
    EXPECT_EQ(r.m_aPositions[3], At(0, 2, 0.0));
  }

  // Along edge 1 (vertex 1 to 2): vertex 1 is marked; an opposite mark fails.
  m_oLoops.m_aLoops.assign(1, PolygonLoop(std::vector<uint64_t>{0, 3, 6, 9, 0}));
  m_sFrame.m_sOtherBinormal = {1, 0, 0};  // the edge runs +y: In
  CuttingSegment along = Segment(3, {1, 0, 0}, {At(0, 1, 0.0)}, 6, {1, 1, 0}, {At(0, 2, 0.0)});
  along.m_setCoplanarFaces = {};
  EXPECT_EQ(m_oLoops.InsertSegment(along, m_sContext).m_eType, eExistingSegment);
  EXPECT_EQ(Statuses(m_oLoops.At(0)), (std::vector<VertexStatus>{U, I, U, U, U}));
  m_sFrame.m_sOtherBinormal = {-1, 0, 0};
  CuttingSegment opposite = Segment(3, {1, 0, 0}, {At(0, 1, 0.0)}, 6, {1, 1, 0}, {At(0, 2, 0.0)});
  // The edge would now be Out, but vertex 1 already carries In. The insertion is refused and the
  // earlier mark survives.
  EXPECT_EQ(m_oLoops.InsertSegment(opposite, m_sContext).m_eType, eMissingInsertionType);
  EXPECT_EQ(Statuses(m_oLoops.At(0)), (std::vector<VertexStatus>{U, I, U, U, U}));

  // Edge 3 wraps from vertex 3 to vertex 0: vertex 3 is marked.
  CuttingSegment wrap = Segment(9, {0, 1, 0}, {At(0, 3, 0.0)}, 0, {0, 0, 0}, {At(0, 0, 0.0)});
  // Positions 3 and 0 are neighbours only through the closing vertex. The ends must not be swapped
  // by index, as they were for the chord from 3 to 1.
  EXPECT_EQ(m_oLoops.InsertSegment(wrap, m_sContext).m_eType, eExistingSegment);
  EXPECT_EQ(m_oLoops.At(0).m_aVertices[3].m_eStatus, I);  // -y with the other normal -x
  EXPECT_FALSE(wrap.m_bReversed);
}

TEST_F(SquareInsertion, BridgeBetweenLoops) {
  // A hole (P, Q, R) inside the square, bridged from vertex 1 to the hole's
  // vertex 1.
  m_pPool->AddPoint(QmgVector3d(0.6, 0.7, 0));  // R, offset 18
  m_oLoops.m_aLoops.emplace_back(std::vector<uint64_t>{12, 15, 18, 12});
  CuttingSegment bridge = Segment(15, {0.7, 0.5, 0}, {At(1, 1, 0.0)}, 3, {1, 0, 0}, {At(0, 1, 0.0)});
  const InsertionResult r = m_oLoops.InsertSegment(bridge, m_sContext);
  ASSERT_EQ(r.m_eType, eMergeTwoLoops);
  EXPECT_TRUE(bridge.m_bReversed);  // the end on the lower loop comes first
  ASSERT_EQ(m_oLoops.Size(), 1u);
  // The walk goes from 3 over the bridge to 15, round the hole back to 15, then over the bridge to
  // 3 again and on along the square.
  EXPECT_EQ(Pools(m_oLoops.At(0)), (std::vector<uint64_t>{0, 3, 15, 18, 12, 15, 3, 6, 9, 0}));
  EXPECT_EQ(r.m_aPositions[0], At(0, 1, 0.0));
  // Positions and counts describe the loops before the merge; loop 1 no longer exists when they
  // are read.
  EXPECT_EQ(r.m_aPositions[1], At(1, 1, 0.0));
  EXPECT_EQ(r.m_uiCount0, 5u);
  EXPECT_EQ(r.m_uiCount1, 4u);
  const std::vector<VertexStatus> statuses = Statuses(m_oLoops.At(0));
  EXPECT_NE(statuses[1], U);
  EXPECT_NE(statuses[5], U);
  // Indexes 1 and 5 start the two runs of the bridge, 3 to 15 and 15 to 3, so one is In and the
  // other Out.
  EXPECT_NE(statuses[1], statuses[5]);
}

TEST_F(SquareInsertion, RefusedSegments) {
  struct Case {
    const char* what;
    CuttingSegment segment;
  };
  CuttingSegment wrongStatuses = Segment(12, {0.5, 0.5, 0}, {}, 15, {0.7, 0.5, 0}, {});
  std::swap(wrongStatuses.m_sStart.m_eStatus, wrongStatuses.m_sEnd.m_eStatus);
  // An end at parameter 0.5 has no vertex to attach to. InsertPoint makes one; InsertSegment does
  // not.
  CuttingSegment midEdge = Segment(12, {0.5, 0, 0}, {At(0, 0, 0.5)}, 15, {0.7, 0.5, 0}, {});
  CuttingSegment noLoop = Segment(12, {0.5, 0.5, 0}, {At(3, 0, 0.0)}, 15, {0.7, 0.5, 0}, {});
  CuttingSegment twoLoopsNoLoop = Segment(3, {1, 0, 0}, {At(0, 1, 0.0)}, 15, {0.7, 0.5, 0}, {At(2, 0, 0.0)});
  CuttingSegment noFaces = Segment(12, {0.5, 0.5, 0}, {}, 15, {0.7, 0.5, 0}, {});
  noFaces.m_setOtherFaces.clear();
  const Case cases[] = {{"an Out first end", wrongStatuses},
                        {"an end inside an edge", midEdge},
                        {"a loop that does not exist", noLoop},
                        {"a bridge to a loop that does not exist", twoLoopsNoLoop},
                        {"no face of the other solid", noFaces}};
  for (const Case& c : cases) {
    // InsertSegment may swap the ends of the segment it is given, so it works on a copy.
    CuttingSegment s = c.segment;
    EXPECT_EQ(m_oLoops.InsertSegment(s, m_sContext).m_eType, eMissingInsertionType) << c.what;
    ASSERT_EQ(m_oLoops.Size(), 1u) << c.what;
    // The loops are not rebuilt between cases, so a refusal that left a trace would also spoil the
    // cases after it.
    EXPECT_EQ(Pools(m_oLoops.At(0)), (std::vector<uint64_t>{0, 3, 6, 9, 0})) << c.what;
    EXPECT_EQ(Statuses(m_oLoops.At(0)), (std::vector<VertexStatus>{U, U, U, U, U})) << c.what;
  }
  // Reversed, the Out-first segment is taken.
  wrongStatuses.m_bReversed = true;
  // The cases took copies, so this segment is still as built, apart from the flag that tells its
  // ends are already exchanged.
  EXPECT_EQ(m_oLoops.InsertSegment(wrongStatuses, m_sContext).m_eType, eNewLoop);
}

}  // namespace
