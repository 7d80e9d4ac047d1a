/*
 * Checks edge, vertex, edge-use and loop-use operations on small solids built in memory, comparing
 * returned statuses, tolerances, senses and links. Most tests start from a block, and the sense
 * test from a cylinder face with a seam. A test moves a vertex, widens an interval, stores a curve
 * or relinks a loop, then calls the operation and looks at what changed. Such changes stay in the
 * B-rep, so the tolerance tests build a new block for each row of their tables.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

using gxtest::ContextPtr;

// The context is declared before the B-rep so that it is destroyed after it, since the block is
// built in that context. The two arrays hold plain pointers into the B-rep and own nothing.
struct Block {
  ContextPtr context = gxtest::MakeContext();
  std::unique_ptr<GxBrep> brep;
  GxTA<GxEdge*> edges;
  GxTA<GxVertex*> vertices;
  Block() {
    gxtest::BuiltBrep built = gxtest::BuildBlock(context.get(), 4, 4, 4);
    brep.reset(built.brep);
    EXPECT_EQ(built.status, kGxSuccess);
    EXPECT_EQ(brep->GetEdgeList()->GetChildrenAs(edges), kGxSuccess);
    EXPECT_EQ(brep->GetVertexList()->GetChildrenAs(vertices), kGxSuccess);
  }
  // Returns null when no vertex lies within 1e-12 of p, so a vertex has to be looked up before a
  // test moves it.
  GxVertex* VertexAt(const GxVector3d& p) const {
    for (uint32_t i = 0; i < vertices.GetCount(); ++i)
      if ((vertices[i]->GetPoint() - p).Length() < 1e-12) return vertices[i];
    return nullptr;
  }
};

// A vertex moved off the edge ends that meet at it by d, with tolerance 2.
TEST(GxEdgeServices, AVertexToleranceFollowsItsFarthestEdgeEndBeyondHalfOfIt) {
  // Once d passes half the tolerance, the tolerance becomes twice d: 1.25 gives 2.5 and 3.0 gives
  // 6.0. At d = 1.0 twice the distance is just 2.0, so nothing changes.
  struct Case {
    double d;
    double expected;
  } cases[] = {{0.5, 2.0}, {1.0, 2.0}, {1.25, 2.5}, {3.0, 6.0}};
  for (const Case& c : cases) {
    Block block;
    GxVertex* vertex = block.VertexAt({0, 0, 0});
    ASSERT_NE(vertex, nullptr);
    vertex->SetTolerance(2.0, false);
    vertex->SetPoint({c.d, 0, 0});
    EXPECT_EQ(vertex->UpdateTolerance(), kGxSuccess);
    EXPECT_DOUBLE_EQ(vertex->GetTolerance(), c.expected) << "d " << c.d;
  }
}

// The end vertex of an edge at a gap of some multiple of its tolerance.
TEST(GxEdgeServices, EndGapsAreRepairedBelowAHundredTolerancesAndReportedAbove) {
  // A repair sets the tolerance to twice the gap: 99 tolerances of 1e-3 are a gap of 0.099, giving
  // 0.198. At exactly 100 the repair is refused and the tolerance stays as it was.
  struct Case {
    double gapInTolerances;
    bool repair;
    GxStatus expected;
    double tolerance;
  } cases[] = {{0.5, false, kGxSuccess, 1e-3},
               {99, true, kGxSuccess, 2 * 99e-3},
               {99, false, kGxBadArgument, 1e-3},
               {100, true, kGxBadArgument, 1e-3}};
  for (const Case& c : cases) {
    Block block;
    GxVertex* vertex = block.VertexAt({0, 0, 0});
    vertex->SetTolerance(1e-3, false);
    vertex->SetPoint({0, 0, -c.gapInTolerances * 1e-3});
    for (uint32_t i = 0; i < block.edges.GetCount(); ++i) {
      GxEdge* edge = block.edges[i];
      // Only edges ending at the moved vertex are checked. They share it, so after the first
      // repair has raised its tolerance to 0.198, the 0.099 gap lies within tolerance for the
      // others.
      if (edge->GetFirstVertex() != vertex && edge->GetOtherVertex(edge->GetFirstVertex()) != vertex) continue;
      EXPECT_EQ(edge->CheckEndVertices(c.repair), c.expected) << "gap " << c.gapInTolerances;
    }
    EXPECT_NEAR(vertex->GetTolerance(), c.tolerance, 1e-15) << "gap " << c.gapInTolerances;
  }
}

TEST(GxEdgeServices, AParameterCurveOffTheEdgesIntervalFailsTheEndCheck) {
  Block block;
  GxEdge* edge = block.edges[0];
  GxEdgeuse* use = edge->GetFirstEdgeuse();
  GxVector3d uv;
  // A block's uses start without parameter curves; evaluating in the parameter plane makes the
  // pair store one, which the end checks below need.
  ASSERT_EQ(use->Evaluate(0.0, true, &uv, nullptr), kGxSuccess);
  EXPECT_EQ(edge->CheckEndVertices(false), kGxSuccess);
  GxExtent1d wider = edge->GetInterval();
  wider.m_dMax += 0.5;
  edge->SetInterval(wider);
  // Repair is asked for here, yet the mismatch is still reported.
  EXPECT_EQ(edge->CheckEndVertices(true), kGxBadArgument);
}

// The curve goes to the use that holds the pair's curve; the replaced one
// is deleted (a leak otherwise), and the fit raises edge and vertices.
TEST(GxEdgeServices, ACurveStoredOnAPairReplacesItsCurveOnTheHoldingUse) {
  Block block;
  GxEdge* edge = block.edges[0];
  GxEdgeuse* use = edge->GetFirstEdgeuse();
  GxEdgeuse* mate = use->GetSideRecord();
  // Makes a new line on each call, because the pair takes ownership of the curve it is given and
  // deletes it on replacement.
  auto line = [&] {
    GxLine* l = nullptr;
    EXPECT_EQ(GxLine::CreateFromPoints(block.context.get(), 2, {0, 0, 0}, {1, 0, 0}, l), kGxSuccess);
    return l;
  };
  GxLine* first = line();
  mate->SetCurveOnSurface(first, 0.0);
  EXPECT_EQ(mate->GetParameterCurve(), first);
  GxLine* second = line();
  // Called on the use, but the mate already holds the pair's curve, so the new line lands there.
  // The fit of 0.25 raises the tolerances to twice its value, 0.5.
  use->SetCurveOnSurface(second, 0.25);
  EXPECT_EQ(use->GetParameterCurve(), nullptr);
  EXPECT_EQ(mate->GetParameterCurve(), second);
  EXPECT_EQ(use->GetPairCurve(), second);
  EXPECT_DOUBLE_EQ(edge->GetTolerance(), 0.5);
  EXPECT_DOUBLE_EQ(edge->GetFirstVertex()->GetTolerance(), 0.5);
  // A smaller fit never lowers the tolerance.
  mate->SetCurveOnSurface(line(), 0.0);
  EXPECT_DOUBLE_EQ(edge->GetTolerance(), 0.5);
}

TEST(GxEdgeServices, AUseRunsOverTheEdgeInItsOwnDirection) {
  Block block;
  for (uint32_t i = 0; i < block.edges.GetCount(); ++i) {
    GxEdge* edge = block.edges[i];
    GxVector3d start, end;
    ASSERT_EQ(edge->GetCurve()->EvaluatePoint(edge->GetInterval().m_dMin, &start), kGxSuccess);
    ASSERT_EQ(edge->GetCurve()->EvaluatePoint(edge->GetInterval().m_dMax, &end), kGxSuccess);
    GxTA<GxEdgeuse*> uses;
    ASSERT_EQ(edge->GetEdgeuses(uses), kGxSuccess);
    for (uint32_t k = 0; k < uses.GetCount(); ++k) {
      GxVector3d p, d, q;
      ASSERT_EQ(uses[k]->Evaluate(0.0, false, &p, &d), kGxSuccess);
      // Sense 2 means the use runs against the edge, so its parameter 0 falls at the upper end of
      // the edge's interval.
      EXPECT_LE((p - (uses[k]->GetSense() == 2 ? end : start)).Length(), 1e-12);
      EXPECT_LE((p - uses[k]->GetStart()->GetVertex()->GetPoint()).Length(), 1e-9);
      // Out of range parameters stay on the interval.
      ASSERT_EQ(uses[k]->Evaluate(1.5, false, &q, nullptr), kGxSuccess);
      EXPECT_LE((q - (uses[k]->GetSense() == 2 ? start : end)).Length(), 1e-12);
      // The derivative must point from the use's start to its end, so it has to be turned round
      // too when the sense is 2.
      EXPECT_GT(Dot(d, q - p), 0.0);
    }
    GxTA<GxFace*> faces;
    edge->GetFaces(faces);
    ASSERT_EQ(faces.GetCount(), 2u);
    EXPECT_EQ(edge->CountUsesInFace(faces[0]), 1u);
    EXPECT_EQ(edge->CountUsesInFace(faces[1]), 1u);
  }
}

TEST(GxEdgeServices, SensesAreSetPairByPair) {
  ContextPtr context = gxtest::MakeContext();
  gxtest::CylinderFace built = gxtest::BuildCylinderFace(context.get());
  const std::unique_ptr<GxBrep> owned(built.brep);
  ASSERT_EQ(built.status, kGxSuccess);
  // Uses 0 and 2 take the given sense and their partners 1 and 3 the opposite one. A value of 7 is
  // stored as it is, with 0 for the partners.
  struct Case {
    uint32_t sense;
    uint32_t expected[4];
  } cases[] = {{1, {1, 2, 1, 2}}, {2, {2, 1, 2, 1}}, {7, {7, 0, 7, 0}}};
  for (const Case& c : cases) {
    built.seam->SetSense(c.sense);
    GxTA<GxEdgeuse*> uses;
    ASSERT_EQ(built.seam->GetEdgeuses(uses), kGxSuccess);
    ASSERT_EQ(uses.GetCount(), 4u);
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(uses[i]->GetSense(), c.expected[i]) << c.sense << " " << i;
  }
  // Not four uses: nothing to splice.
  EXPECT_EQ(built.bottom->SpliceAtVertexuse(built.seam->GetFirstEdgeuse()->GetStart(), 1), kGxDegenerate);
}

TEST(GxEdgeServices, ALoopUseTakesACycleOnlyWhenItCloses) {
  Block block;
  GxFace* face = static_cast<GxFace*>(block.brep->GetFaceList()->GetFirstChild());
  GxTA<GxLoopuse*> loopuses;
  face->GetLoopuses(loopuses);
  ASSERT_GT(loopuses.GetCount(), 0u);
  GxLoopuse* loopuse = loopuses[0];
  GxTA<GxEdgeuse*> uses;
  loopuse->GetEdgeuses(uses);
  ASSERT_EQ(uses.GetCount(), 4u);
  EXPECT_EQ(loopuse->SetEdgeuseCycle(nullptr), kGxOutOfMemory);
  // The cycle may be entered at any of its uses; the one passed becomes the loop-use's first
  // element.
  EXPECT_EQ(loopuse->SetEdgeuseCycle(uses[1]), kGxSuccess);
  EXPECT_EQ(loopuse->GetContentKind(), kGxClassEdgeuse);
  EXPECT_EQ(loopuse->GetFirstElement(), uses[1]);
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(uses[i]->GetParent(), loopuse);
  // A cycle broken into a chain that never comes back.
  uses[3]->SetNextInLoop(uses[2]);
  // The walk from uses[1] now goes 1, 2, 3, 2, 3 and so on, never meeting its start again, so it
  // must end with a status rather than run forever.
  EXPECT_EQ(loopuse->SetEdgeuseCycle(uses[1]), kGxBadArgument);
  // Closes the cycle again before the block is destroyed at the end of the test.
  uses[3]->SetNextInLoop(uses[0]);
}

}  // namespace
