// Co-edges: rings of neighbours and the one edge they share, end points in
// UV and in space, the orientation vote, the cached 3D curve, the loop
// neighbourhood, neighbours in a shell and the father search.
#include "topology/QmCoEdge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "base/QmMapPtrToPtr.h"
#include "QmSampleBodies.h"
#include "kernel/topology/TopoCoreTestSupport.h"

namespace {

using topotest::ExpectNear;
using topotest::Line;
using topotest::SquareBody;
using topotest::UVLine;
using topotest::XYPlane;

// A co-edge in no ring, with no edge, UV curve or loop. Tests use it both as raw material for
// rings and as the case where nothing is there to read.
QmCstPtr<QmCoEdge> Lone() { return QmCstPtr<QmCoEdge>(new QmCoEdge); }
QmCstPtr<QmEdge> AnEdge() { return QmCstPtr<QmEdge>(new QmEdge); }

// The members reached from c, c first, following next pointers.
std::vector<QmCoEdge*> Ring(QmCoEdge* c) {
  // The walk ends at a null pointer (an open chain), back at c (a closed ring) or at 20 members.
  // The last limit keeps a damaged ring that never returns to c from hanging the test.
  std::vector<QmCoEdge*> out{c};
  for (QmCoEdge* p = c->GetNextNeighbour(); p != nullptr && p != c && out.size() < 20; p = p->GetNextNeighbour())
    out.push_back(p);
  return out;
}

TEST(QmCoEdge, RingsFormGrowAndShrink) {
  QmCstPtr<QmCoEdge> a = Lone(), b = Lone(), c = Lone();
  // Linking two lone co-edges sets both next pointers, so each is the other's neighbour.
  a->SetNeighbour(b.Get());
  EXPECT_EQ(a->GetNextNeighbour(), b.Get());
  EXPECT_EQ(b->GetNextNeighbour(), a.Get());
  b->SetNeighbour(c.Get());
  // The size must be 3 from whichever member the walk starts, which an open or split chain would
  // not give.
  for (QmCoEdge* member : {a.Get(), b.Get(), c.Get()}) EXPECT_EQ(Ring(member).size(), 3u);
  EXPECT_EQ(Ring(a.Get()).back()->GetNextNeighbour(), a.Get());

  QmCountedPtrArray<QmCoEdge> others;
  // The calling co-edge is left out, so a ring of three gives two, in ring order from the next one
  // on.
  ASSERT_EQ(b->GetNeighbours(others), 0u);
  ASSERT_EQ(others.GetCount(), 2u);
  EXPECT_EQ(others.GetAt(0), b->GetNextNeighbour());

  EXPECT_EQ(c->RemoveFromRing(), 0u);
  EXPECT_EQ(c->GetNextNeighbour(), nullptr);
  EXPECT_EQ(a->GetNextNeighbour(), b.Get());
  EXPECT_EQ(b->GetNextNeighbour(), a.Get());
  // Taking one out of a ring of two leaves the other with a null pointer and not with one to
  // itself. A co-edge without neighbours is therefore always told by null here.
  EXPECT_EQ(a->RemoveFromRing(), 0u);
  EXPECT_EQ(a->GetNextNeighbour(), nullptr);
  EXPECT_EQ(b->GetNextNeighbour(), nullptr);
  // Removal of a co-edge that is in no ring is a success that does nothing.
  EXPECT_EQ(a->RemoveFromRing(), 0u);
  // The array still holds two entries from the earlier call; the count of 0 shows that they are
  // replaced and not added to.
  ASSERT_EQ(a->GetNeighbours(others), 0u);
  EXPECT_EQ(others.GetCount(), 0u);
}

TEST(QmCoEdge, LinkingMembersOfOneRingChangesNoPointer) {
  QmCstPtr<QmCoEdge> a = Lone(), b = Lone(), c = Lone();
  a->SetNeighbour(b.Get());
  a->SetNeighbour(c.Get());
  // Swapping next pointers joins two separate rings but splits a single one, so co-edges that
  // already share a ring must be left as they are. The same holds for linking a co-edge to itself
  // or to null.
  const std::vector<QmCoEdge*> before = Ring(a.Get());
  c->SetNeighbour(b.Get());
  b->SetNeighbour(a.Get());
  a->SetNeighbour(a.Get());
  a->SetNeighbour(nullptr);
  EXPECT_EQ(Ring(a.Get()), before);
}

TEST(QmCoEdge, ConstructedNeighbourIsClosedIntoARingByTheOtherSide) {
  QmCstPtr<QmCoEdge> n = Lone();
  // The constructor sets only the new co-edge's own pointer and leaves n untouched. The chain
  // stays open until n is linked back, which adds the missing half.
  QmCstPtr<QmCoEdge> c(new QmCoEdge(1, n.Get(), nullptr, 1, nullptr));
  EXPECT_EQ(c->GetNextNeighbour(), n.Get());
  EXPECT_EQ(n->GetNextNeighbour(), nullptr);
  n->SetNeighbour(c.Get());
  EXPECT_EQ(n->GetNextNeighbour(), c.Get());
  EXPECT_EQ(c->GetNextNeighbour(), n.Get());
}

TEST(QmCoEdge, LinkingSharesOneEdge) {
  {  // only the other has an edge: this co-edge takes it
    QmCstPtr<QmEdge> e = AnEdge();
    QmCstPtr<QmCoEdge> t = Lone(), o(new QmCoEdge(1, nullptr, nullptr, 1, e.Get()));
    t->SetNeighbour(o.Get());
    EXPECT_EQ(t->GetEdge(), e.Get());
    EXPECT_EQ(o->GetEdge(), e.Get());
  }
  {  // both alone with different edges: the other takes this one's
    QmCstPtr<QmEdge> e1 = AnEdge(), e2 = AnEdge();
    QmCstPtr<QmCoEdge> t(new QmCoEdge(1, nullptr, nullptr, 1, e1.Get()));
    QmCstPtr<QmCoEdge> o(new QmCoEdge(1, nullptr, nullptr, 1, e2.Get()));
    t->SetNeighbour(o.Get());
    EXPECT_EQ(o->GetEdge(), e1.Get());
    // Only the test's own pointer is left: the other co-edge has released its former edge.
    EXPECT_EQ(e2->GetReferenceCount(), 1u);
  }
  {  // the other's former partner keeps the former edge
    QmCstPtr<QmEdge> e1 = AnEdge(), e2 = AnEdge();
    QmCstPtr<QmCoEdge> t(new QmCoEdge(1, nullptr, nullptr, 1, e1.Get()));
    QmCstPtr<QmCoEdge> o(new QmCoEdge(1, nullptr, nullptr, 1, e2.Get()));
    QmCstPtr<QmCoEdge> p = Lone();
    // The co-edge with the edge is the caller this time, and the partner without one receives it.
    o->SetNeighbour(p.Get());
    EXPECT_EQ(p->GetEdge(), e2.Get());
    t->SetNeighbour(o.Get());
    EXPECT_EQ(Ring(t.Get()).size(), 3u);
    EXPECT_EQ(o->GetEdge(), e1.Get());
    // Joining gives one ring of three that holds two different edges, since only the linked
    // co-edge is switched over. Code that walks a ring cannot take one common edge for granted.
    EXPECT_EQ(p->GetEdge(), e2.Get());
  }
}

TEST(QmCoEdge, SetEdgeReachesTheRingUntilAnotherEdge) {
  QmCstPtr<QmCoEdge> a = Lone(), b = Lone(), c = Lone();
  a->SetNeighbour(b.Get());
  a->SetNeighbour(c.Get());
  QmCstPtr<QmEdge> e = AnEdge(), f = AnEdge();
  // One call on any member is enough while the ring has no other edge: the walk passes the edge on
  // to each co-edge.
  EXPECT_EQ(a->SetEdge(e.Get()), 0u);
  for (QmCoEdge* m : {a.Get(), b.Get(), c.Get()}) EXPECT_EQ(m->GetEdge(), e.Get());

  EXPECT_EQ(a->ClearEdgeInRing(), 0u);
  for (QmCoEdge* m : {a.Get(), b.Get(), c.Get()}) EXPECT_EQ(m->GetEdge(), nullptr);
  // All three references are given back, leaving the one held by the test.
  EXPECT_EQ(e->GetReferenceCount(), 1u);

  // The order of the ring depends on how it was linked, so the second and third are read from the
  // pointers and not assumed to be b and c.
  QmCoEdge* second = a->GetNextNeighbour();
  QmCoEdge* third = second->GetNextNeighbour();
  ASSERT_EQ(third->GetNextNeighbour(), a.Get());
  // Written straight into the member, because SetEdge would spread f through the whole ring and
  // the mixed state could not be set up.
  third->m_pEdge = f.Get();
  // a's walk: second gets e, then third holds f: -1, third keeps f.
  EXPECT_EQ(a->SetEdge(e.Get()), 0xFFFFFFFFu);
  // The walk is not undone when it fails: co-edges passed before the stop keep the new edge.
  EXPECT_EQ(second->GetEdge(), e.Get());
  EXPECT_EQ(third->GetEdge(), f.Get());
}

TEST(QmCoEdge, DestroyedCoEdgeLeavesItsRing) {
  QmCstPtr<QmCoEdge> a = Lone(), b = Lone();
  {
    // The next pointers hold no reference, otherwise c would outlive this block. Its destruction
    // has to close the ring around it, or a member would be left pointing at freed memory.
    QmCstPtr<QmCoEdge> c = Lone();
    a->SetNeighbour(b.Get());
    a->SetNeighbour(c.Get());
  }
  EXPECT_EQ(a->GetNextNeighbour(), b.Get());
  EXPECT_EQ(b->GetNextNeighbour(), a.Get());
}

TEST(QmCoEdge, EdgeIsItsOnlyChild) {
  QmCstPtr<QmEdge> e = AnEdge();
  QmCstPtr<QmCoEdge> c(new QmCoEdge(1, nullptr, nullptr, 1, e.Get()));
  EXPECT_FALSE(c->IsEmpty());
  // Status 20 means that the item is not a child. Neither null nor the co-edge itself matches
  // while an edge is set.
  EXPECT_EQ(c->RemoveChild(nullptr), 20u);
  EXPECT_EQ(c->RemoveChild(c.Get()), 20u);
  EXPECT_EQ(c->RemoveChild(e.Get()), 0u);
  EXPECT_TRUE(c->IsEmpty());
  EXPECT_EQ(c->RemoveChild(nullptr), 0u);  // no edge and null: the edge itself
}

TEST(QmCoEdge, EdgeMembersAreReadAndWrittenThroughTheCoEdge) {
  QmCstPtr<QmgCurve> line = Line({0, 0, 0}, {3, 0, 0});
  QmCstPtr<QmVertex> v1(new QmUniqueVertex), v2(new QmUniqueVertex);
  QmCstPtr<QmEdge> e(new QmEdge(v1.Get(), v2.Get(), line.Get(), QmgInterval(), 0.25));
  // Orientation 0, so that a getter that followed the co-edge's direction would return the
  // vertices swapped.
  QmCstPtr<QmCoEdge> c(new QmCoEdge(0, nullptr, nullptr, 1, e.Get()));
  QmCstPtr<QmgCurve> curve;
  QmCstPtr<QmVertex> start, end;
  c->GetEdgeCurve(curve);
  c->GetEdgeStartVertex(start);
  c->GetEdgeEndVertex(end);
  EXPECT_EQ(curve.Get(), line.Get());
  EXPECT_EQ(start.Get(), v1.Get());  // edge order, whatever the orientation
  EXPECT_EQ(end.Get(), v2.Get());
  EXPECT_EQ(c->GetEdgeTolerance(), 0.25);
  // The vertex is changed in the edge itself, so other co-edges on the same edge would see it too.
  c->SetEdgeEndVertex(v1.Get());
  EXPECT_EQ(e->GetEndVertex(), v1.Get());

  QmCstPtr<QmCoEdge> bare = Lone();
  // The pointer still holds the line from above; without an edge it is overwritten with null and
  // not left alone.
  bare->GetEdgeCurve(curve);
  EXPECT_EQ(curve.Get(), nullptr);
  // Without an edge there is nowhere to store the vertex, and the call has no effect to check
  // beyond returning.
  bare->SetEdgeStartVertex(v1.Get());
  EXPECT_EQ(bare->GetEdgeTolerance(), 0.0);
}

TEST(QmCoEdge, UVEndPointsFollowTheUVOrientation) {
  // The line runs from (0,0) to (2,1), so the X of a point is enough to tell its two ends apart.
  QmCstPtr<QmgCurve> uv = UVLine(0, 0, 2, 1);
  QmCstPtr<QmCoEdge> c(new QmCoEdge(1, nullptr, uv.Get(), 1, nullptr));
  QmgVector2d p;
  ASSERT_EQ(c->GetUVStartPoint(p), 0u);
  EXPECT_NEAR(p.m_dX, 0, 1e-12);
  ASSERT_EQ(c->GetUVEndPoint(p), 0u);
  EXPECT_NEAR(p.m_dX, 2, 1e-12);
  EXPECT_NEAR(p.m_dY, 1, 1e-12);
  // The curve is unchanged, but the start is now read from its far end, (2,1).
  c->SetUVOrientation(0);
  ASSERT_EQ(c->GetUVStartPoint(p), 0u);
  EXPECT_NEAR(p.m_dX, 2, 1e-12);
  // With orientation 2 neither end can be chosen, which is a failure of its own and differs from
  // the 200 for a missing curve below.
  c->SetUVOrientation(2);
  EXPECT_EQ(c->GetUVStartPoint(p), 0xFFFFFFFFu);
  EXPECT_EQ(c->GetUVEndPoint(p), 0xFFFFFFFFu);
  QmCstPtr<QmCoEdge> none = Lone();
  // 200 stands for missing geometry: no UV curve here, and no edge curve or no UV curve in the two
  // calls further down.
  EXPECT_EQ(none->GetUVStartPoint(p), 200u);
  QmgVector3d q;
  EXPECT_EQ(none->Get3DStartPointFromCurve(q), 200u);
  EXPECT_EQ(none->Get3DStartPointFromUV(*XYPlane(), q), 200u);
}

TEST(QmCoEdge, ReversedCoEdgeStartsAtTheEdgeEndAndMeetsThePreviousCoEdgeThere) {
  SquareBody square;
  QmCoEdge* c = square.coEdges[1].Get();
  // Only the byte changes; the curves and the loop order stay. The answers below follow from these
  // alone: a reversed co-edge starts at its edge's end, so the previous co-edge in the loop is the
  // one reported there.
  c->SetOrientation(0);
  EXPECT_EQ(c->GetCoEdgeAtEdgeEnd(), square.coEdges[0].Get());
  EXPECT_EQ(c->GetCoEdgeAtEdgeStart(), square.coEdges[2].Get());
  QmgVector3d start, end;
  ASSERT_EQ(c->Get3DStartPointFromCurve(start), 0u);
  ExpectNear(start, 1, 1, 0);  // edge 1 runs (1,0) -> (1,1)
  // The UV curve was not turned and still ends at (1,1), so the (1,0,0) expected here comes from
  // the edge curve, read against its direction.
  ASSERT_EQ(c->Get3DEndPoint(*square.plane, end), 0u);
  ExpectNear(end, 1, 0, 0);
  // The ends of the curve itself, which do not depend on the co-edge's orientation.
  ASSERT_EQ(c->GetEdgeCurveEnds(start, end), 0u);
  ExpectNear(start, 1, 0, 0);
  // With an unknown direction neither neighbour can be assigned to an end, so both are null.
  c->SetOrientation(2);
  EXPECT_EQ(c->GetCoEdgeAtEdgeEnd(), nullptr);
  EXPECT_EQ(c->GetCoEdgeAtEdgeStart(), nullptr);
  c->SetOrientation(1);
  EXPECT_EQ(c->GetCoEdgeAtEdgeEnd(), square.coEdges[2].Get());
}

TEST(QmCoEdge, LoopNeighboursWrapAround) {
  SquareBody square;
  // The loop is cyclic: after the fourth co-edge comes the first, and before the first the fourth.
  EXPECT_EQ(square.coEdges[3]->GetNextInLoop(), square.coEdges[0].Get());
  EXPECT_EQ(square.coEdges[0]->GetPreviousInLoop(), square.coEdges[3].Get());
  EXPECT_EQ(square.coEdges[1]->GetNextInLoop(), square.coEdges[2].Get());
  EXPECT_EQ(square.coEdges[0]->GetSurface(), square.plane.Get());
  // Neighbours and surface are both found through the loop, so a co-edge outside any loop has none
  // of them.
  QmCstPtr<QmCoEdge> alone = Lone();
  EXPECT_EQ(alone->GetNextInLoop(), nullptr);
  EXPECT_EQ(alone->GetPreviousInLoop(), nullptr);
  EXPECT_EQ(alone->GetSurface(), nullptr);
}

TEST(QmCoEdge, OrientationVote) {
  // Edge curve from (0,0,0) to (10,0,0).
  QmCstPtr<QmEdge> e(new QmEdge(nullptr, nullptr, Line({0, 0, 0}, {10, 0, 0}).Get(), QmgInterval(), 0.0));
  // The edge has no vertices and the co-edge's orientation is unknown, so the vote rests on the
  // two ends of the edge curve alone.
  QmCstPtr<QmCoEdge> c(new QmCoEdge(2, nullptr, nullptr, 1, e.Get()));
  struct Case {
    // The start and end of a run whose direction relative to the edge is wanted.
    QmgVector3d a, b;
    uint8_t vote;
  };
  // The first point decides if it is nearer one end of the curve. (5,3,0) is sqrt(34) from both
  // ends and leaves it to the second point: (1,0,0) is 1 from the start and 9 from the end, so the
  // run ends where the edge starts and the vote is 0. If both points tie, the vote is 1.
  const Case cases[] = {
      {{0, 0, 0}, {10, 0, 0}, 1},
      {{10, 0, 0}, {0, 0, 0}, 0},
      {{5, 3, 0}, {1, 0, 0}, 0},   // a undecided, b nearer the start
      {{5, 3, 0}, {9, 0, 0}, 1},
      {{5, 3, 0}, {5, -2, 0}, 1},  // both undecided
      {{1, 0, 0}, {5, 1, 0}, 1},   // a decides
  };
  for (const Case& k : cases) EXPECT_EQ(c->VoteOrientation(k.a, k.b), k.vote) << k.a.m_dX << " " << k.b.m_dX;
  QmCstPtr<QmCoEdge> bare = Lone();
  // No edge curve means no vote, reported as the unknown orientation 2.
  EXPECT_EQ(bare->VoteOrientation({0, 0, 0}, {1, 0, 0}), 2);
}

TEST(QmCoEdge, RecomputeOrientationFromTheGeometry) {
  QmCstPtr<QmgSurface> plane = XYPlane();
  QmCstPtr<QmEdge> e(new QmEdge(nullptr, nullptr, Line({0, 0, 0}, {4, 0, 0}).Get(), QmgInterval(), 0.0));
  // The UV run goes (4,0) -> (0,0): against the edge.
  QmCstPtr<QmCoEdge> c(new QmCoEdge(1, nullptr, UVLine(4, 0, 0, 0).Get(), 1, e.Get()));
  EXPECT_EQ(c->RecomputeOrientation(*plane), 0u);
  EXPECT_EQ(c->GetOrientation(), 0);
  // The same UV curve read backwards starts at (0,0), on the start of the edge, so the orientation
  // turns to 1.
  c->SetUVOrientation(0);
  EXPECT_EQ(c->RecomputeOrientation(*plane), 0u);
  EXPECT_EQ(c->GetOrientation(), 1);

  // Constructed with orientation 1 so that the 2 below is seen to be written: a failed computation
  // does not keep the former value.
  QmCstPtr<QmCoEdge> noUV(new QmCoEdge(1, nullptr, nullptr, 1, e.Get()));
  EXPECT_EQ(noUV->RecomputeOrientation(*plane), 0xFFFFFFFFu);
  EXPECT_EQ(noUV->GetOrientation(), 2);
  QmCstPtr<QmEdge> bare(new QmEdge);
  QmCstPtr<QmCoEdge> noCurve(new QmCoEdge(1, nullptr, UVLine(0, 0, 1, 0).Get(), 1, bare.Get()));
  EXPECT_EQ(noCurve->RecomputeOrientation(*plane), 0xFFFFFFFFu);
  // The UV curve is there, but with UV orientation 2 it has no known start, so no point can be put
  // to the vote.
  QmCstPtr<QmCoEdge> unknownUV(new QmCoEdge(1, nullptr, UVLine(0, 0, 1, 0).Get(), 2, e.Get()));
  EXPECT_EQ(unknownUV->RecomputeOrientation(*plane), 0xFFFFFFFFu);
  EXPECT_EQ(unknownUV->GetOrientation(), 2);
}

TEST(QmCoEdge, CachedCurveRunsAlongTheEdgeAndGoesWithEveryChange) {
  // Without edge curves the cached curve has to be mapped from the UV curve.
  SquareBody square(/*withEdgeCurves=*/false);
  QmCoEdge* c = square.coEdges[0].Get();
  QmCstPtr<QmgCurve> cached;
  ASSERT_EQ(c->GetCached3DCurve(cached, square.body.Get()), 0u);
  ASSERT_TRUE(cached);
  QmgVector3d start;
  cached->StartPoint(&start);
  ExpectNear(start, 0, 0, 0);

  // UV curve against the co-edge, co-edge along the edge: reversed cache.
  c->SetUVCurveAndOrientation(UVLine(1, 0, 0, 0).Get(), 0);
  // The new UV curve makes the stored one stale; it is dropped at once and computed again only on
  // the next request.
  EXPECT_EQ(c->GetCached3DCurvePointer(), nullptr);
  ASSERT_EQ(c->GetCached3DCurve(cached, square.body.Get()), 0u);
  ASSERT_TRUE(cached);
  // The UV line now starts at (1,0), yet the curve must still start at (0,0,0): the cache follows
  // the edge and not the UV curve.
  cached->StartPoint(&start);
  ExpectNear(start, 0, 0, 0);

  // The co-edge already had this value, and the cache goes all the same.
  c->SetOrientation(1);
  EXPECT_EQ(c->GetCached3DCurvePointer(), nullptr);
  c->SetOrientation(2);
  ASSERT_EQ(c->GetCached3DCurve(cached, square.body.Get()), 0u);
  EXPECT_FALSE(cached);  // unknown orientation: nothing computed
  c->SetOrientation(1);
  ASSERT_EQ(c->GetCached3DCurve(cached, square.body.Get()), 0u);
  EXPECT_TRUE(cached);
  // The surface that maps the UV curve comes from the face of the loop, so attaching the loop
  // drops the cached curve as well.
  square.loop->AttachToFace(*square.face);
  EXPECT_EQ(c->GetCached3DCurvePointer(), nullptr);
}

// Each co-edge of an edge without curve maps its UV curve through its own
// face's surface: every cached curve runs along the edge, whichever
// co-edge is asked.
TEST(QmCoEdge, CachedCurveOfEveryCoEdgeLiesOnTheEdge) {
  QmCstPtr<QmBrepData> cube(CreateSampleUnitCube());
  ASSERT_TRUE(cube);
  QmCoEdge* first = cube->GetFace(0, nullptr, nullptr)->GetLoop(0)->GetCoEdge(0);
  QmEdge* edge = first->GetEdge();
  QmCoEdge* second = first->GetNextNeighbour();
  ASSERT_NE(second, nullptr);
  ASSERT_NE(second->GetSurface(), first->GetSurface());
  // With its curve gone the edge can no longer supply the answer, and each co-edge must map its
  // own UV curve. The two surfaces differ, so using the wrong one would put the curve elsewhere.
  edge->SetCurve(nullptr);
  QmgVector3d start, end;
  edge->GetStartVertex()->GetPoint(start);
  edge->GetEndVertex()->GetPoint(end);
  // The neighbour is asked before the first, so its result cannot lean on a curve made for the
  // other.
  for (QmCoEdge* coEdge : {second, first}) {
    QmCstPtr<QmgCurve> cached;
    ASSERT_EQ(coEdge->GetCached3DCurve(cached, cube.Get()), 0u);
    ASSERT_TRUE(cached);
    QmgVector3d a, b;
    cached->StartPoint(&a);
    cached->EndPoint(&b);
    // Both curves are held against the edge's vertices in edge order, so a co-edge that runs
    // against the edge must have its curve turned.
    ExpectNear(a, start.m_dX, start.m_dY, start.m_dZ);
    ExpectNear(b, end.m_dX, end.m_dY, end.m_dZ);
  }
  // A co-edge outside any loop has no surface to map its UV curve: no
  // curve, no failure.
  QmCstPtr<QmCoEdge> loose(new QmCoEdge(1, nullptr, UVLine(0, 0, 1, 0).Get(), 1, edge));
  QmCstPtr<QmgCurve> none;
  EXPECT_EQ(loose->GetCached3DCurve(none, cube.Get()), 0u);
  EXPECT_FALSE(none);
}

TEST(QmCoEdge, CurveAndIntervalFromTheEdgeOrTheLoopSurface) {
  SquareBody withCurves;
  QmCstPtr<QmgCurve> curve;
  QmgInterval interval;
  ASSERT_EQ(withCurves.coEdges[0]->Get3DCurveAndInterval(curve, interval), 0u);
  // The edge's own curve object is handed out, not a copy, so a change to it would reach the edge.
  EXPECT_EQ(curve.Get(), withCurves.edges[0]->GetCurve());
  EXPECT_EQ(interval, QmgInterval(0, 1));

  SquareBody without(false, 3.0);
  ASSERT_EQ(without.coEdges[2]->Get3DCurveAndInterval(curve, interval), 0u);
  ASSERT_TRUE(curve);
  QmgVector3d p;
  curve->EvaluatePoint(interval.m_dMin, &p);
  // Co-edge 2 is the top side, which starts at (1,1); the 3 is the height the square was built at.
  // The lower end of the interval is therefore the co-edge's start.
  ExpectNear(p, 1, 1, 3);

  QmCstPtr<QmCoEdge> bare = Lone();
  EXPECT_EQ(bare->Get3DCurveAndInterval(curve, interval), 0xFFFFFFFFu);
  // The pointer held a curve from the call before; on failure it is cleared.
  EXPECT_FALSE(curve);
}

TEST(QmCoEdge, NeighboursInAShellWithAndWithoutAFaceMap) {
  SquareBody square;
  // A second face in the same shell whose co-edge shares edge 0.
  QmCstPtr<QmCoEdge> twin(new QmCoEdge(0, nullptr, UVLine(1, 0, 0, 0).Get(), 1, nullptr));
  QmCstPtr<QmLoop> loop(new QmLoop(1));
  loop->AddCoEdge(twin.Get());
  QmCstPtr<QmFace> other(new QmFace(square.plane.Get(), 1, 0, QmgDomain(), 0.0));
  other->AddLoop(loop);
  ASSERT_EQ(square.shell->AddFace(other, 0), 0u);
  // A third co-edge in the ring that belongs to no face of the shell.
  QmCstPtr<QmCoEdge> stray = Lone();
  // The ring now holds three co-edges. Of the two neighbours of co-edge 0 only the twin lies in a
  // face of this shell, so the stray must be filtered out.
  square.coEdges[0]->SetNeighbour(twin.Get());
  square.coEdges[0]->SetNeighbour(stray.Get());
  EXPECT_EQ(twin->GetEdge(), square.edges[0].Get());

  QmCountedPtrArray<QmCoEdge> found;
  QmCountedPtrArray<QmFace> faces;
  ASSERT_EQ(square.coEdges[0]->GetNeighboursInShell(*square.shell, nullptr, false, found, &faces), 0u);
  ASSERT_EQ(found.GetCount(), 1u);
  EXPECT_EQ(found.GetAt(0), twin.Get());
  // The faces go with the co-edges index by index: each is the face that contains the co-edge at
  // the same place.
  ASSERT_EQ(faces.GetCount(), 1u);
  EXPECT_EQ(faces.GetAt(0), other.Get());

  QmMapPtrToPtr map(10);
  // Built after the second face was added, since the map has to know the twin's face for the
  // lookup to agree with the search without a map.
  square.shell->BuildCoEdgeFaceIndexMap(map);
  QmCountedPtrArray<QmCoEdge> mapped;
  QmCountedPtrArray<QmFace> mappedFaces;
  ASSERT_EQ(square.coEdges[0]->GetNeighboursInShell(*square.shell, &map, true, mapped, &mappedFaces), 0u);
  ASSERT_EQ(mapped.GetCount(), 1u);
  EXPECT_EQ(mapped.GetAt(0), twin.Get());
  ASSERT_EQ(mappedFaces.GetCount(), 1u);
  EXPECT_EQ(mappedFaces.GetAt(0), other.Get());
}

TEST(QmCoEdge, FatherSearchByTypeId) {
  SquareBody square;
  QmCoEdge* c = square.coEdges[1].Get();
  QmVertex* v = square.vertices[2].Get();
  struct Case {
    // The level asked for, by type id: 1000006 gives the edge, 1000007 the co-edge and 1000008 the
    // loop.
    uint32_t type;
    const QmTopoItem* item;
    uint32_t status;
    const QmTopoItem* father;
  };
  // Co-edge 1 runs from vertex 1 to vertex 2, so vertex 0 is not below it: the search succeeds
  // with a null father, which callers have to check for besides the status. An item that is itself
  // of the wanted type is its own father. Status 20 is kept for a type that cannot be reached from
  // a co-edge.
  const Case cases[] = {
      {1000006, v, 0, square.edges[1].Get()},
      {1000006, square.edges[1].Get(), 0, square.edges[1].Get()},
      {1000007, v, 0, c},
      {1000007, c, 0, c},
      {1000007, square.vertices[0].Get(), 0, nullptr},
      {1000008, c, 0, square.loop.Get()},
      {1000008, square.edges[1].Get(), 0, c},  // one level below the type
      {1000009, c, 20, nullptr},
  };
  for (const Case& k : cases) {
    // Preset to the co-edge so that the cases expecting null show that the call clears it.
    QmTopoItem* father = c;
    EXPECT_EQ(c->FindFather(k.type, k.item, father), k.status) << k.type;
    EXPECT_EQ(father, k.father) << k.type;
  }
}

}  // namespace

namespace {

double Distance(const QmgVector3d& a, const QmgVector3d& b) {
  const QmgVector3d d = a - b;
  return std::sqrt(d.Dot(d));
}

// Every co-edge of the sample bodies: its ring is the set of co-edges of
// its edge in the father map, its ends lie on the edge's vertices whether
// taken from the edge curve or from the UV curve, consecutive co-edges
// meet, and the orientation worked out from the geometry is the stored one.
TEST(QmCoEdgeOnSamples, RingsEndsAndOrientationsAgreeWithTheBody) {
  for (const topotest::SampleCase& sample : topotest::AllSamples()) {
    QmCstPtr<QmBrepData> body(sample.make());
    ASSERT_TRUE(body) << sample.name;
    topotest::ForEachLoop(*body, [&](QmShell& shell, QmFace& face, QmLoop& loop) {
      const QmgSurface& surface = *face.GetSurface();
      // The checks on rings and users come first and hold for point loops too; the checks after
      // them need curves that can be evaluated.
      for (uint32_t i = 0; i < loop.GetCoEdgeCount(); ++i) {
        QmCoEdge& c = *loop.GetCoEdge(i);
        QmEdge* edge = c.GetEdge();
        ASSERT_NE(edge, nullptr) << sample.name;
        QmCountedPtrArray<QmCoEdge> ring, users;
        ASSERT_EQ(c.GetNeighbours(ring), 0u);
        ASSERT_EQ(edge->GetCoEdges(body.Get(), users), 0u) << sample.name;
        // The ring leaves out the co-edge that was asked, while the edge's list contains it, hence
        // the one added.
        EXPECT_EQ(ring.GetCount() + 1, users.GetCount()) << sample.name;
        EXPECT_NE(FindCountedPtrInArray(users, &c), kQmIndexNotFound) << sample.name;
        for (uint32_t k = 0; k < ring.GetCount(); ++k) {
          EXPECT_EQ(ring.GetAt(k)->GetEdge(), edge) << sample.name;
          EXPECT_NE(FindCountedPtrInArray(users, ring.GetAt(k)), kQmIndexNotFound) << sample.name;
        }
        QmTArray<QmgSurface*> surfaces;
        ASSERT_EQ(edge->GetSurfaces(body.Get(), surfaces), 0u);
        // There is one surface for each co-edge on the edge, without merging: a face that uses an
        // edge twice counts twice.
        EXPECT_EQ(surfaces.GetCount(), users.GetCount()) << sample.name;

        QmCountedPtrArray<QmCoEdge> inShell;
        QmCountedPtrArray<QmFace> faces;
        EXPECT_EQ(c.GetNeighboursInShell(shell, nullptr, false, inShell, &faces), 0u);
        EXPECT_EQ(inShell.GetCount(), ring.GetCount()) << sample.name;  // one shell per sample
        // One face is reported for each neighbour, so the count follows the ring even if the same
        // face comes up again.
        EXPECT_EQ(faces.GetCount(), ring.GetCount()) << sample.name;

        // A point loop's co-edge has no geometry to evaluate.
        if (loop.IsVertexLoop()) continue;
        QmgVector3d fromUV, start, vertexPoint;
        // A co-edge along its edge starts at the edge's start vertex, a reversed one at the end
        // vertex.
        const QmVertex* startVertex = c.GetOrientation() == 1 ? edge->GetStartVertex() : edge->GetEndVertex();
        ASSERT_NE(startVertex, nullptr) << sample.name;
        startVertex->GetPoint(vertexPoint);
        ASSERT_EQ(c.Get3DStartPointFromUV(surface, fromUV), 0u) << sample.name;
        ASSERT_EQ(c.Get3DStartPoint(surface, start), 0u) << sample.name;
        // The point mapped through the surface and the one from the general lookup must both meet
        // the vertex. The bound is wider than in the tests on the flat square, as sample geometry
        // agrees only to a tolerance.
        EXPECT_LT(Distance(fromUV, vertexPoint), 1e-6) << sample.name << " co-edge " << i;
        EXPECT_LT(Distance(start, vertexPoint), 1e-6) << sample.name << " co-edge " << i;

        QmgVector3d end, nextStart;
        ASSERT_EQ(c.Get3DEndPoint(surface, end), 0u);
        // The next co-edge of the last one is the first, so this also checks that the loop closes.
        ASSERT_EQ(c.GetNextInLoop()->Get3DStartPoint(surface, nextStart), 0u);
        EXPECT_LT(Distance(end, nextStart), 1e-6) << sample.name << " co-edge " << i;

        // Degenerate edges (no curve, or a curve of no length) give no vote.
        const QmgCurve* curve = edge->QmWireEdge::GetCurve();
        // An edge with one vertex at both ends is closed, so its curve starts and ends at one
        // place. Both distances of a vote would tie and the result would be 1 whatever is stored,
        // which is why such edges are skipped.
        if (curve == nullptr || curve->IsDegenerate(1e-9) || startVertex == (c.GetOrientation() == 1 ? edge->GetEndVertex() : edge->GetStartVertex()))
          continue;
        const uint8_t stored = c.GetOrientation();
        EXPECT_EQ(c.RecomputeOrientation(surface), 0u) << sample.name;
        EXPECT_EQ(c.GetOrientation(), stored) << sample.name << " co-edge " << i;
        // The recomputation has overwritten the orientation. Putting the stored value back keeps a
        // wrong result from spoiling later checks, such as the last co-edge's comparison with the
        // start of the first.
        c.SetOrientation(stored);
      }
    });
  }
}

}  // namespace
