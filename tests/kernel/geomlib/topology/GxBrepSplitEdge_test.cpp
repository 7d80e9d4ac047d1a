/*
 * Exercises GxBrep::SplitEdge on block edges, on the closed circles of a cylinder face and on a
 * wire edge. A split keeps the given edge for one part, makes a new edge for the other and joins
 * them at a new vertex; the tests check intervals, curves, loop order, parameter curves and
 * attributes of both parts, then validate the B-rep. The drop-single-compound flag has to be set
 * before the call, or the split is refused. Refused calls are checked too: they must leave the
 * edge and vertex counts unchanged.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/base/GxAttribute.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxCEdge.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxRegion.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

using gxtest::BuiltBrep;
using gxtest::MakeContext;
using gxtest::NthChild;

// Finds the vertex a use runs to as the start of its side record, which covers the same edge in
// the opposite direction.
GxVertex* EndOf(const GxEdgeuse* use) { return use->GetSideRecord()->GetStart()->GetVertex(); }

// Every use of the split edge runs into the new vertex and on along its
// companion on the new edge, or comes from the companion: the loops pass
// ... E, V, E2 ... or ... E2, V, E ... in their own direction.
void ExpectLoopsRunThroughTheVertex(GxEdge* edge, GxEdge* piece, GxVertex* vertex) {
  // Pairs the uses of both edges by index, which holds only while GetEdgeuses lists the two edges
  // in the same order; the equal senses checked below support that pairing.
  GxTA<GxEdgeuse*> uses, companions;
  ASSERT_EQ(edge->GetEdgeuses(uses), kGxSuccess);
  ASSERT_EQ(piece->GetEdgeuses(companions), kGxSuccess);
  ASSERT_EQ(uses.GetCount(), companions.GetCount());
  // Of a use and its companion exactly one starts at the new vertex, so the vertex has one child
  // for each pair.
  EXPECT_EQ(vertex->GetChildCount(), uses.GetCount());
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    EXPECT_EQ(uses[i]->GetSense(), companions[i]->GetSense());
    // A use that hangs directly in a shell, as on a wire edge, has no loop to follow.
    if (uses[i]->GetParentKind() != kGxClassLoopuse) continue;
    // Even entries run the way of the first use and meet the old edge first; odd entries run
    // against it and meet the new edge first. With four uses, 0 and 2 pass E, V, E2, while 1 and 3
    // pass E2, V, E.
    if (i % 2 == 0) {
      EXPECT_EQ(uses[i]->GetNextInLoop(), companions[i]);
      EXPECT_EQ(EndOf(uses[i]), vertex);
    } else {
      EXPECT_EQ(companions[i]->GetNextInLoop(), uses[i]);
      EXPECT_EQ(uses[i]->GetStart()->GetVertex(), vertex);
    }
  }
}

// Taken before a call and compared afterwards: a split adds one edge and one vertex, a refusal
// adds neither.
struct Counts {
  uint32_t edges, vertices;
};
Counts CountsOf(const GxBrep& brep) {
  return {brep.GetEdgeList()->GetChildCount(), brep.GetVertexList()->GetChildCount()};
}

TEST(GxBrepSplitEdge, ASharedEdgeOfABlockSplitsInBothFacesWithOrWithoutCompounds) {
  auto context = MakeContext();
  for (uint32_t keep : {0u, 1u}) {
    SCOPED_TRACE(keep);
    BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 2, 3);
    ASSERT_EQ(block.status, kGxSuccess);
    GxBrep& brep = *block.brep;
    brep.SetDropSingleCEntity(1);
    brep.SetKeepCEntities(keep);
    const Counts before = CountsOf(brep);
    GxEdge* edge = NthChild<GxEdge>(brep.GetEdgeList(), 0);
    // Two faces meet at a block's edge and each is used from both of its sides, which makes four
    // uses.
    ASSERT_EQ(edge->GetChildCount(), 4u);
    const GxExtent1d interval = edge->GetInterval();
    // Off the middle, so the two parts differ in length: over [0, 1] the cut at 0.3 leaves [0,
    // 0.3] and [0.3, 1].
    const double t = interval.m_dMin + 0.3 * (interval.m_dMax - interval.m_dMin);
    GxVector3d expected;
    ASSERT_EQ(edge->GetCurve()->EvaluatePoint(t, &expected), kGxSuccess);
    GxEdge* first = nullptr;
    GxEdge* second = nullptr;
    GxVertex* vertex = nullptr;
    ASSERT_EQ(brep.SplitEdge(edge, t, &first, &second, &vertex, 0), kGxSuccess);
    // The edge passed in lives on as the first part, so pointers to it stay valid but now mean a
    // shorter edge.
    EXPECT_EQ(first, edge);
    ASSERT_NE(second, nullptr);
    ASSERT_NE(vertex, nullptr);
    EXPECT_LT((vertex->GetPoint() - expected).Length(), 1e-12);
    EXPECT_EQ(CountsOf(brep).edges, before.edges + 1);
    EXPECT_EQ(CountsOf(brep).vertices, before.vertices + 1);
    EXPECT_EQ(second->GetChildCount(), 4u);
    // The old edge keeps the part its first use runs through first. With sense 1 that is the lower
    // one, from the old minimum to t, and the new edge ends at the old maximum; with the other
    // sense the two parts change places.
    const bool along = edge->GetFirstEdgeuse()->GetSense() == 1;
    EXPECT_DOUBLE_EQ(edge->GetInterval().m_dMin, along ? interval.m_dMin : t);
    EXPECT_DOUBLE_EQ(second->GetInterval().m_dMax, along ? interval.m_dMax : t);
    ExpectLoopsRunThroughTheVertex(edge, second, vertex);
    // With compounds kept, both edges run on one curve object that a compound edge owns. Without
    // them the new edge has a curve of its own and is that curve's owner.
    if (keep != 0) {
      EXPECT_EQ(second->GetCurve(), edge->GetCurve());
      GxObject* owner = GxGetGeometryOwner(edge->GetCurve());
      ASSERT_NE(owner, nullptr);
      EXPECT_TRUE(owner->IsKindOf(kGxClassCEdge));
    } else {
      EXPECT_NE(second->GetCurve(), edge->GetCurve());
      EXPECT_EQ(GxGetGeometryOwner(second->GetCurve()), second);
    }
    EXPECT_EQ(brep.Validate(), kGxSuccess);
    // A copy of the split block (compounds made plain) passes too.
    GxBrep copy(brep);
    EXPECT_EQ(copy.GetCopyStatus(), kGxSuccess);
    EXPECT_EQ(copy.Validate(), kGxSuccess);
    delete block.brep;
  }
}

TEST(GxBrepSplitEdge, ParameterCurvesOfAClosedFaceAreCutToBothIntervals) {
  auto context = MakeContext();
  gxtest::CylinderFace cylinder = gxtest::BuildCylinderFace(context.get());
  ASSERT_EQ(cylinder.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace({cylinder.brep, kGxSuccess});
  ASSERT_EQ(face->UpdateCurvesOnSurface(), kGxSuccess);
  cylinder.brep->SetDropSingleCEntity(1);
  // The bottom circle runs along its first use, the top one against it.
  for (GxEdge* edge : {cylinder.bottom, cylinder.top}) {
    const uint32_t sense = edge->GetFirstEdgeuse()->GetSense();
    GxEdge* second = nullptr;
    GxVertex* vertex = nullptr;
    // Copied before the split, which shortens the edge's own interval.
    const GxExtent1d interval = edge->GetInterval();
    // Over an interval [0, 8] the cut would fall at 2: with sense 1 the old edge keeps [0, 2] and
    // the new one starts at 2; otherwise the new one starts at 0 and the old one at 2.
    const double t = interval.m_dMin + 0.25 * (interval.m_dMax - interval.m_dMin);
    ASSERT_EQ(cylinder.brep->SplitEdge(edge, t, nullptr, &second, &vertex, 0), kGxSuccess);
    EXPECT_DOUBLE_EQ(edge->GetInterval().m_dMin, sense == 1 ? interval.m_dMin : t);
    EXPECT_DOUBLE_EQ(second->GetInterval().m_dMin, sense == 1 ? t : interval.m_dMin);
    for (GxEdge* part : {edge, second}) {
      GxEdgeuse* use = part->GetFirstEdgeuse();
      ASSERT_NE(use->GetPairCurve(), nullptr);
      // The use's parameter curve has to be cut along with the edge: its natural interval must
      // match that of its own part, not the range before the split.
      GxExtent1d natural;
      use->GetPairCurve()->GetNaturalInterval(&natural);
      EXPECT_NEAR(natural.m_dMin, part->GetInterval().m_dMin, 1e-9);
      EXPECT_NEAR(natural.m_dMax, part->GetInterval().m_dMax, 1e-9);
    }
    ExpectLoopsRunThroughTheVertex(edge, second, vertex);
  }
  EXPECT_EQ(cylinder.brep->Validate(), kGxSuccess);
  GxTA<GxEdge*> edges;
  face->GetEdges(edges);
  // The two splits add one edge each to the three the face had.
  EXPECT_EQ(edges.GetCount(), 5u);
  delete cylinder.brep;
}

// Parameter curves over intervals of their own (not their edges'): a use
// evaluates both at the same fraction of their intervals, so the cut is
// mapped through them and each piece runs along its own edge's part, over
// that part's interval.
TEST(GxBrepSplitEdge, ParameterCurvesOverOtherIntervalsAreCutWhereTheEdgeIs) {
  auto context = MakeContext();
  gxtest::CylinderFace cylinder = gxtest::BuildCylinderFace(context.get());
  ASSERT_EQ(cylinder.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace({cylinder.brep, kGxSuccess});
  ASSERT_EQ(face->UpdateCurvesOnSurface(), kGxSuccess);
  cylinder.brep->SetDropSingleCEntity(1);
  for (GxEdge* edge : {cylinder.bottom, cylinder.top}) {
    GxCurve* own = edge->GetFirstEdgeuse()->GetPairCurve();
    ASSERT_NE(own, nullptr);
    // Only the numbering of the curve changes, not its shape. An edge over [0, 8] cut at 2 is cut
    // at a quarter of its range, so this curve has to be cut at 25; taking the edge's 2 directly
    // would cut it in the wrong place.
    ASSERT_EQ(own->Reparametrize(GxExtent1d{0.0, 100.0}), kGxSuccess);
    GxEdge* second = nullptr;
    const GxExtent1d interval = edge->GetInterval();
    const double t = interval.m_dMin + 0.25 * (interval.m_dMax - interval.m_dMin);
    ASSERT_EQ(cylinder.brep->SplitEdge(edge, t, nullptr, &second, nullptr, 0), kGxSuccess);
    for (GxEdge* part : {edge, second}) {
      GxEdgeuse* use = part->GetFirstEdgeuse();
      ASSERT_NE(use->GetPairCurve(), nullptr);
      // Five fractions from 0 to 1, both ends included. At each one the point reached through the
      // parameter curve and the surface has to agree with the point on the edge's curve.
      for (int j = 0; j <= 4; ++j) {
        GxVector3d uv, onSurface, onEdge;
        ASSERT_EQ(use->Evaluate(j / 4.0, true, &uv, nullptr), kGxSuccess);
        ASSERT_EQ(face->GetSurface()->EvaluatePoint(uv.x, uv.y, &onSurface), kGxSuccess);
        ASSERT_EQ(use->Evaluate(j / 4.0, false, &onEdge, nullptr), kGxSuccess);
        EXPECT_LT((onSurface - onEdge).Length(), 1e-6) << "at " << j / 4.0;
      }
    }
    // The loop above samples the first use of each part; this one covers the remaining uses as
    // well.
    for (GxEdge* part : {edge, second}) {
      GxTA<GxEdgeuse*> uses;
      ASSERT_EQ(part->GetEdgeuses(uses), kGxSuccess);
      for (uint32_t k = 0; k < uses.GetCount(); ++k) EXPECT_EQ(uses[k]->CheckParameterCurveAlongEdge(), kGxSuccess);
    }
  }
  // Each piece runs over its edge's interval: the B-rep is valid again.
  EXPECT_EQ(cylinder.brep->Validate(), kGxSuccess);
  delete cylinder.brep;
}

TEST(GxBrepSplitEdge, AParameterAtAnEndReportsThatEndsVertexUnlessForced) {
  auto context = MakeContext();
  BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 1, 1);
  ASSERT_EQ(block.status, kGxSuccess);
  GxBrep& brep = *block.brep;
  brep.SetDropSingleCEntity(1);
  GxEdge* edge = NthChild<GxEdge>(brep.GetEdgeList(), 0);
  const GxExtent1d interval = edge->GetInterval();
  const double s = interval.m_dMin, e = interval.m_dMax;
  // The length turns a distance along the curve into a step of the parameter. For this edge of
  // length 1, half of 1e-6 becomes 0.5e-6 times the width of the interval.
  const double length = edge->GetCurve()->ApproximateLength(interval, 2);
  // Nearer an end than the vertex tolerance (1e-6) along the curve.
  const double inside = 0.5e-6 / length * (e - s);
  GxVertex* startVertex = edge->GetStartVertex();
  GxVertex* endVertex = edge->GetOtherVertex(startVertex);
  struct Case {
    double t;
    GxVertex* vertex;
  };
  // Three cases for each end: exactly on it, off by about a rounding error, and off by half the
  // vertex tolerance.
  const Case cases[] = {{s, startVertex}, {s + 1e-13, startVertex}, {s + inside, startVertex},
                        {e, endVertex},   {e - 1e-13, endVertex},   {e - inside, endVertex}};
  const Counts before = CountsOf(brep);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.t);
    // Both start out non-null, so finding them null afterwards proves that the refused call
    // cleared them.
    GxEdge* first = edge;
    GxEdge* second = edge;
    GxVertex* vertex = nullptr;
    EXPECT_EQ(brep.SplitEdge(edge, c.t, &first, &second, &vertex, 0), kGxBadArgument);
    // The vertex is handed out although the status is a failure, so a caller can go on with the
    // existing end vertex instead of a new one.
    EXPECT_EQ(vertex, c.vertex);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(second, nullptr);
    EXPECT_EQ(CountsOf(brep).edges, before.edges);
  }
  GxVertex* vertex = nullptr;
  // The last argument forces the split: the same parameter that was refused above now gives a
  // vertex of its own, half a tolerance from the start vertex, and the B-rep still validates.
  EXPECT_EQ(brep.SplitEdge(edge, s + inside, nullptr, nullptr, &vertex, 1), kGxSuccess);
  EXPECT_NE(vertex, startVertex);
  EXPECT_EQ(CountsOf(brep).edges, before.edges + 1);
  EXPECT_EQ(brep.Validate(), kGxSuccess);
  delete block.brep;
}

TEST(GxBrepSplitEdge, RefusalsLeaveTheBrepAsItWas) {
  auto context = MakeContext();
  BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 1, 1);
  BuiltBrep other = gxtest::BuildBlock(context.get(), 1, 1, 1);
  ASSERT_EQ(block.status, kGxSuccess);
  ASSERT_EQ(other.status, kGxSuccess);
  GxBrep& brep = *block.brep;
  GxEdge* edge = NthChild<GxEdge>(brep.GetEdgeList(), 2);
  const GxExtent1d interval = edge->GetInterval();
  const double middle = 0.5 * (interval.m_dMin + interval.m_dMax);
  const Counts before = CountsOf(brep);
  GxVertex* vertex = nullptr;
  // The drop-single-compound flag is clear.
  EXPECT_EQ(brep.SplitEdge(edge, middle, nullptr, nullptr, &vertex, 0), kGxBadArgument);
  EXPECT_EQ(vertex, nullptr);
  brep.SetDropSingleCEntity(1);
  // Forcing lifts only the check for nearness to an end; a parameter outside the interval stays
  // refused. NaN needs its own case, since every ordered comparison with it is false and a plain
  // test for below or above the range would let it pass.
  for (double t : {interval.m_dMin - 1.0, interval.m_dMax + 1.0, std::numeric_limits<double>::quiet_NaN()}) {
    EXPECT_EQ(brep.SplitEdge(edge, t, nullptr, nullptr, &vertex, 1), kGxBadArgument) << t;
    EXPECT_EQ(vertex, nullptr);
  }
  EXPECT_EQ(brep.SplitEdge(nullptr, middle, nullptr, nullptr, &vertex, 0), kGxBadArgument);
  // An edge of a different B-rep is refused, even though it has the same shape and the same place
  // in its list.
  EXPECT_EQ(brep.SplitEdge(NthChild<GxEdge>(other.brep->GetEdgeList(), 2), middle, nullptr, nullptr, &vertex, 0),
            kGxBadArgument);
  GxCurve* curve = edge->GetCurve();
  // Takes the curve away for one call to reach the failure of an edge without geometry. It has to
  // be put back before the validation at the end.
  edge->SetCurve(nullptr);
  EXPECT_EQ(brep.SplitEdge(edge, middle, nullptr, nullptr, &vertex, 0), kGxOutOfMemory);
  edge->SetCurve(curve);
  EXPECT_EQ(CountsOf(brep).edges, before.edges);
  EXPECT_EQ(CountsOf(brep).vertices, before.vertices);
  EXPECT_EQ(brep.Validate(), kGxSuccess);
  delete block.brep;
  delete other.brep;
}

TEST(GxBrepSplitEdge, AWireEdgeSplitsWithoutLoops) {
  auto context = MakeContext();
  BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 1, 1);
  ASSERT_EQ(block.status, kGxSuccess);
  GxBrep& brep = *block.brep;
  brep.SetDropSingleCEntity(1);
  GxRegion* region = brep.GetInfiniteRegion();
  GxVertex* a = nullptr;
  GxVertex* b = nullptr;
  // The points lie at x = 3 and x = 5, clear of the block, which ends at x = 1, so the wire lies
  // in the infinite region.
  ASSERT_EQ(brep.MakeVertexInRegion(region, {3, 0, 0}, nullptr, &a), kGxSuccess);
  ASSERT_EQ(brep.MakeVertexInRegion(region, {5, 0, 0}, nullptr, &b), kGxSuccess);
  GxLine* line = nullptr;
  ASSERT_EQ(GxLine::CreateFromPoints(context.get(), 3, {3, 0, 0}, {5, 0, 0}, line), kGxSuccess);
  GxExtent1d interval;
  line->GetNaturalInterval(&interval);
  GxEdge* wire = nullptr;
  ASSERT_EQ(brep.MakeWireEdge(region, a, b, line, interval, 1, &wire), kGxSuccess);
  GxEdge* second = nullptr;
  GxVertex* vertex = nullptr;
  ASSERT_EQ(brep.SplitEdge(wire, 0.5 * (interval.m_dMin + interval.m_dMax), nullptr, &second, &vertex, 0),
            kGxSuccess);
  EXPECT_LT((vertex->GetPoint() - GxVector3d{4, 0, 0}).Length(), 1e-12);
  for (GxEdge* part : {wire, second}) {
    GxTA<GxEdgeuse*> uses;
    ASSERT_EQ(part->GetEdgeuses(uses), kGxSuccess);
    // A wire edge has just two uses, one for each direction. They belong to a shell and have no
    // next use, before as after the split, so the new vertex is checked through the edges' ends
    // instead.
    ASSERT_EQ(uses.GetCount(), 2u);
    for (uint32_t i = 0; i < 2; ++i) {
      EXPECT_EQ(uses[i]->GetParentKind(), kGxClassShell);
      EXPECT_EQ(uses[i]->GetNextInLoop(), nullptr);
    }
  }
  // The old edge now runs from a to the new vertex and the new one from there to b, so the chain
  // stays connected.
  EXPECT_EQ(wire->GetOtherVertex(a), vertex);
  EXPECT_EQ(second->GetOtherVertex(vertex), b);
  EXPECT_EQ(brep.Validate(), kGxSuccess);
  delete block.brep;
}

TEST(GxBrepSplitEdge, TheNewEdgeCarriesClonesOfTheEdgeMarks) {
  auto context = MakeContext();
  BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 1, 1);
  ASSERT_EQ(block.status, kGxSuccess);
  block.brep->SetDropSingleCEntity(1);
  GxEdge* edge = NthChild<GxEdge>(block.brep->GetEdgeList(), 5);
  // The values of the first two are their ids less 95, 11 for 106 and 12 for 107, which the loop
  // below uses to tell the clones apart. The third, 105, is one that the new edge must not
  // receive.
  edge->AddAttribute(new (context.get()) GxLongAttribute(106, 11, kGxAttributeStay, 0));
  edge->AddAttribute(new (context.get()) GxLongAttribute(107, 12, kGxAttributeStay, 0));
  edge->AddAttribute(new (context.get()) GxLongAttribute(105, 13, kGxAttributeStay, 0));
  const GxExtent1d interval = edge->GetInterval();
  GxEdge* second = nullptr;
  ASSERT_EQ(block.brep->SplitEdge(edge, 0.5 * (interval.m_dMin + interval.m_dMax), nullptr, &second, nullptr, 0),
            kGxSuccess);
  for (uint32_t id : {106u, 107u}) {
    const GxAttribute* clone = second->FindAttribute(id);
    ASSERT_NE(clone, nullptr) << id;
    // A separate object, not the old edge's attribute shared by both edges.
    EXPECT_NE(clone, edge->FindAttribute(id));
    EXPECT_EQ(clone->GetInts()[0], static_cast<int32_t>(id - 95));
  }
  EXPECT_EQ(second->FindAttribute(105), nullptr);
  delete block.brep;
}

}  // namespace
