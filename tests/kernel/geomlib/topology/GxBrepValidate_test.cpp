/*
 * Checks the B-rep validator from both sides: sound bodies and their copies must pass, and a body
 * with one thing wrong must give a definite status. A table of faults drives the main test. Each
 * entry damages a block and hands back a closure that undoes the damage, so one block serves for
 * the whole table and is validated again after each repair. The remaining tests cover the exact
 * limits of the tolerance and domain checks, the ranks and content of loops, and parameter curves
 * on a cylinder face. Damage is undone before a body is deleted, except for the trimmed parameter
 * curve at the end, which stays a usable curve.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

using gxtest::BuiltBrep;
using gxtest::MakeContext;
using gxtest::NthChild;

// Copies are collected beside their sources and deleted only at the end, so both are alive while
// each is validated. The empty B-rep lives on the stack and stays out of that list.
TEST(GxBrepValidate, BodiesBuiltByTheOperatorsAndTheirCopiesPass) {
  auto context = MakeContext();
  std::vector<GxBrep*> breps;
  BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 2, 3);
  BuiltBrep sheet = gxtest::BuildSheetWithHole(context.get());
  gxtest::CylinderFace cylinder = gxtest::BuildCylinderFace(context.get());
  // Statuses are asserted before any of the B-rep pointers is used, because ASSERT leaves the test
  // at once while EXPECT would run on into a body that was not built.
  for (GxStatus s : {block.status, sheet.status, cylinder.status}) ASSERT_EQ(s, kGxSuccess);
  for (GxBrep* brep : {block.brep, sheet.brep, cylinder.brep}) {
    breps.push_back(brep);
    EXPECT_EQ(brep->Validate(), kGxSuccess);
    auto* copy = new (context.get()) GxBrep(*brep);
    ASSERT_EQ(copy->GetCopyStatus(), kGxSuccess);
    EXPECT_EQ(copy->Validate(), kGxSuccess);
    breps.push_back(copy);
  }
  GxBrep empty;
  EXPECT_EQ(empty.Validate(), kGxSuccess);
  for (GxBrep* brep : breps) delete brep;
}

// One fault put into a valid block, and how it is taken out again so that
// the block tears down whole.
struct Fault {
  const char* name;
  // In the table a link that is null (surface, next edge-use, first element) gives kGxOutOfMemory,
  // while a value or link that is present but wrong gives kGxBadArgument.
  GxStatus expected;
  // Applies the fault and returns the repair. The repair holds raw pointers into the B-rep and the
  // old values, so it must run while the B-rep lives and before the next fault goes in.
  std::function<std::function<void()>(GxBrep&)> inject;
};

// The block's first face and the first edge-use of its outer loop.
GxFace* FirstFace(GxBrep& brep) { return NthChild<GxFace>(brep.GetFaceList(), 0); }
// The cast to an edge-use holds only for a loop made of edges, as on a block; for a vertex loop
// the first element would be a vertex-use. A face-use without loops gives nullptr.
GxEdgeuse* FirstUse(GxBrep& brep) {
  return static_cast<GxEdgeuse*>(FirstFace(brep)->GetFaceuse()->GetFirstChild() != nullptr
                                     ? static_cast<GxLoopuse*>(FirstFace(brep)->GetFaceuse()->GetFirstChild())
                                           ->GetFirstElement()
                                     : nullptr);
}

// Built once, on the first call. The inject functions capture nothing and look their entities up
// in the B-rep they are given, so the table is not tied to one block.
const std::vector<Fault>& Faults() {
  static const std::vector<Fault> faults = {
      {"a B-rep tolerance of 0", kGxBadArgument,
       [](GxBrep& b) {
         const double t = b.GetTolerance();
         // Setting a B-rep tolerance raises smaller entity tolerances but lowers none, so going to
         // 0 and back to t leaves the faces, edges and vertices as they were.
         b.SetTolerance(0.0);
         return std::function<void()>([&b, t] { b.SetTolerance(t); });
       }},
      {"a face tolerance below 0.99 times the B-rep's", kGxBadArgument,
       [](GxBrep& b) {
         GxFace* face = FirstFace(b);
         const double t = face->GetTolerance();
         // Just under the lower limit: 0.99 times the B-rep's tolerance itself is still accepted,
         // as the test of the inclusive band shows.
         face->SetTolerance(0.98 * b.GetTolerance());
         return std::function<void()>([face, t] { face->SetTolerance(t); });
       }},
      {"an edge tolerance above 1000 times the B-rep's", kGxBadArgument,
       [](GxBrep& b) {
         GxEdge* edge = NthChild<GxEdge>(b.GetEdgeList(), 3);
         const double t = edge->GetTolerance();
         // The plain value setter is used because SetTolerance on an edge also raises its end
         // vertices. Putting the edge's value back would not lower those again, and the repaired
         // block would still fail.
         edge->SetToleranceValue(1001 * b.GetTolerance());
         return std::function<void()>([edge, t] { edge->SetToleranceValue(t); });
       }},
      {"a vertex tolerance that is not a number", kGxBadArgument,
       [](GxBrep& b) {
         GxVertex* vertex = NthChild<GxVertex>(b.GetVertexList(), 2);
         const double t = vertex->GetTolerance();
         // Comparisons with NaN are false, so a check that only asks whether the value is too
         // small or too large would let this one through.
         vertex->SetTolerance(std::numeric_limits<double>::quiet_NaN(), false);
         return std::function<void()>([vertex, t] { vertex->SetTolerance(t, false); });
       }},
      {"a face box beyond its surface's domain", kGxBadArgument,
       [](GxBrep& b) {
         GxFace* face = FirstFace(b);
         const GxExtent2d box = face->GetParameterBox();
         // The step of 1e-6 is far outside the rounding margin that is allowed at the domain's
         // ends. For a box from 0 to 1 in u that margin is only 2e-12.
         face->SetParameterBox(GxExtent2d(box.UMin(), box.VMin(), box.UMax() + 1e-6, box.VMax()));
         return std::function<void()>([face, box] { face->SetParameterBox(box); });
       }},
      {"a face without surface", kGxOutOfMemory,
       [](GxBrep& b) {
         GxFace* face = FirstFace(b);
         GxSurface* surface = face->GetSurface();
         // The closure keeps the surface and hands the same object back, which relies on
         // SetSurface detaching the old surface without deleting it.
         face->SetSurface(nullptr);
         return std::function<void()>([face, surface] { face->SetSurface(surface); });
       }},
      {"a dangling edge-use (one use taken out of its edge)", kGxBadArgument,
       [](GxBrep& b) {
         GxEdgeuse* use = FirstUse(b);
         GxEdge* edge = use->GetEdge();
         // The neighbour and the first-child state are read before the removal, because a removed
         // child loses its place in the ring. In a ring the first child's predecessor is the last
         // child, so inserting after it would put a former first use at the end; that case needs
         // AddChildFirst.
         GxTopology* before = use->GetPrevious();
         const bool wasFirst = edge->GetFirstChild() == use;
         edge->RemoveChild(use);
         return std::function<void()>([edge, use, before, wasFirst] {
           if (wasFirst)
             edge->AddChildFirst(use);
           else
             edge->InsertChildAfter(use, before);
         });
       }},
      {"an open loop", kGxOutOfMemory,
       [](GxBrep& b) {
         GxEdgeuse* use = FirstUse(b);
         GxEdgeuse* next = use->GetNextInLoop();
         use->SetNextInLoop(nullptr);
         return std::function<void()>([use, next] { use->SetNextInLoop(next); });
       }},
      {"a loop that runs into itself", kGxBadArgument,
       [](GxBrep& b) {
         GxEdgeuse* first = FirstUse(b);
         // The edge-uses form a ring, so the predecessor of the first is the last. With the four
         // uses of a block face the damaged walk runs 1, 2, 3, 4, 2, 3 and so on.
         GxEdgeuse* last = first->GetPreviousInLoop();
         // The last use goes on to the second one instead of closing the
         // loop: the walk would never come back to the first.
         last->SetNextInLoop(first->GetNextInLoop());
         return std::function<void()>([first, last] { last->SetNextInLoop(first); });
       }},
      {"an edge-use with the wrong orientation", kGxBadArgument,
       [](GxBrep& b) {
         GxEdgeuse* use = FirstUse(b);
         const uint32_t sense = use->GetSense();
         // Senses are 1 and 2, so 3 - sense swaps them: 1 becomes 2 and 2 becomes 1.
         use->SetSense(3 - sense);
         return std::function<void()>([use, sense] { use->SetSense(sense); });
       }},
      {"a vertex off its edge beyond its tolerance", kGxBadArgument,
       [](GxBrep& b) {
         GxVertex* vertex = NthChild<GxVertex>(b.GetVertexList(), 1);
         const GxVector3d p = vertex->GetPoint();
         // The shift along z may follow the vertical edge at this corner, but it takes the vertex
         // off the two horizontal edges by 20 times its tolerance.
         vertex->SetPoint(p + GxVector3d{0, 0, 20 * vertex->GetTolerance()});
         return std::function<void()>([vertex, p] { vertex->SetPoint(p); });
       }},
      {"a vertex that is not a number", kGxBadArgument,
       [](GxBrep& b) {
         GxVertex* vertex = NthChild<GxVertex>(b.GetVertexList(), 1);
         const GxVector3d p = vertex->GetPoint();
         // One NaN coordinate makes any distance to the vertex NaN, and a test for "farther than
         // the tolerance" is then false. The validator has to catch it some other way.
         vertex->SetPoint({std::nan(""), 0, 0});
         return std::function<void()>([vertex, p] { vertex->SetPoint(p); });
       }},
      {"an edge interval beyond its curve", kGxBadArgument,
       [](GxBrep& b) {
         GxEdge* edge = NthChild<GxEdge>(b.GetEdgeList(), 0);
         const GxExtent1d interval = edge->GetInterval();
         GxExtent1d natural;
         edge->GetCurve()->GetNaturalInterval(&natural);
         // Only the start is moved, to one unit before the curve begins. The interval stays in
         // ascending order, so what fails is its range on the curve and not its direction.
         edge->SetInterval({natural.m_dMin - 1.0, interval.m_dMax});
         return std::function<void()>([edge, interval] { edge->SetInterval(interval); });
       }},
      {"a loop-use without its first element", kGxOutOfMemory,
       [](GxBrep& b) {
         auto* loopuse = static_cast<GxLoopuse*>(FirstFace(b)->GetFaceuse()->GetFirstChild());
         GxTopology* first = loopuse->GetFirstElement();
         loopuse->SetFirstElement(nullptr);
         return std::function<void()>([loopuse, first] { loopuse->SetFirstElement(first); });
       }},
      {"an outer loop of rank 2", kGxBadArgument,
       [](GxBrep& b) {
         auto* loopuse = static_cast<GxLoopuse*>(FirstFace(b)->GetFaceuse()->GetFirstChild());
         // Rank 1 marks the outer loop and rank 2 a further one. The repair can write 1 without
         // saving the old value, because the first loop-use of a block face is the outer one.
         loopuse->SetRank(2);
         return std::function<void()>([loopuse] { loopuse->SetRank(1); });
       }},
      {"a face-use whose mate names another face", kGxBadArgument,
       [](GxBrep& b) {
         GxFaceuse* mate = FirstFace(b)->GetFaceuse()->GetMate();
         GxFace* face = mate->GetFace();
         // Child 1 is certainly another face, since FirstFace takes child 0.
         mate->SetFace(NthChild<GxFace>(b.GetFaceList(), 1));
         return std::function<void()>([mate, face] { mate->SetFace(face); });
       }},
      {"a start vertex-use whose parent is another edge-use", kGxBadArgument,
       [](GxBrep& b) {
         GxEdgeuse* use = FirstUse(b);
         GxVertexuse* start = use->GetStart();
         GxTopology* parent = start->GetParent();
         // Only the link upwards is bent: the edge-use still names this vertex-use as its start,
         // so the two directions disagree.
         start->SetParent(kGxClassEdgeuse, use->GetNextInLoop());
         return std::function<void()>([start, parent] { start->SetParent(kGxClassEdgeuse, parent); });
       }},
  };
  return faults;
}

TEST(GxBrepValidate, EachFaultOfABlockIsFoundAndTheRepairedBlockPassesAgain) {
  auto context = MakeContext();
  BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 1, 1);
  ASSERT_EQ(block.status, kGxSuccess);
  ASSERT_EQ(block.brep->Validate(), kGxSuccess);
  for (const Fault& fault : Faults()) {
    SCOPED_TRACE(fault.name);
    std::function<void()> repair = fault.inject(*block.brep);
    // EXPECT and not ASSERT, so that a wrong status does not skip the repair below and leave a
    // damaged block for the faults that follow.
    EXPECT_EQ(block.brep->Validate(), fault.expected);
    repair();
    // Without this check a repair that leaves something behind would show up as a misleading
    // result for the next fault.
    EXPECT_EQ(block.brep->Validate(), kGxSuccess);
  }
  delete block.brep;
}

TEST(GxBrepValidate, ToleranceBandAndDomainMarginAreInclusive) {
  auto context = MakeContext();
  BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 1, 1);
  ASSERT_EQ(block.status, kGxSuccess);
  GxFace* face = FirstFace(*block.brep);
  const double t = block.brep->GetTolerance();
  // The factors hit the two limits themselves, so this breaks if the validator starts to refuse
  // equality.
  for (double factor : {0.99, 1000.0}) {
    face->SetTolerance(factor * t);
    EXPECT_EQ(block.brep->Validate(), kGxSuccess) << factor;
  }
  face->SetTolerance(t);
  const GxExtent2d box = face->GetParameterBox();
  // The margin grows with the size of the parameters. For u from 0 to 1 it is (1 + 0 + 1) * 1e-12
  // = 2e-12, and the box is then widened by half of that, 1e-12, at both ends.
  const double margin = (std::fabs(box.UMax()) + std::fabs(box.UMin()) + 1.0) * 1e-12;
  face->SetParameterBox(GxExtent2d(box.UMin() - 0.5 * margin, box.VMin(), box.UMax() + 0.5 * margin, box.VMax()));
  EXPECT_EQ(block.brep->Validate(), kGxSuccess);
  face->SetParameterBox(box);
  delete block.brep;
}

TEST(GxBrepValidate, AHoleOfRankOneOrAVertexLoopAsOuterLoopFails) {
  auto context = MakeContext();
  BuiltBrep sheet = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(sheet.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace(sheet);
  GxTA<GxLoopuse*> loopuses;
  face->GetLoopuses(loopuses);
  ASSERT_EQ(loopuses.GetCount(), 2u);
  // GetLoopuses gives the outer loop first, so index 1 is the hole. With rank 1 there as well the
  // face would have two outer loops.
  loopuses[1]->SetRank(1);
  EXPECT_EQ(sheet.brep->Validate(), kGxBadArgument);
  loopuses[1]->SetRank(2);
  // Only the declared kind changes; the loop-use still holds its edge-uses. The hole's rank has
  // been put back first, so this is the only fault present.
  loopuses[0]->SetContentKind(kGxClassVertexuse);
  EXPECT_EQ(sheet.brep->Validate(), kGxBadArgument);
  loopuses[0]->SetContentKind(kGxClassEdgeuse);
  EXPECT_EQ(sheet.brep->Validate(), kGxSuccess);
  delete sheet.brep;
}

TEST(GxBrepValidate, AParameterCurveStartNeedsItsFaceAndSurface) {
  auto context = MakeContext();
  gxtest::CylinderFace cylinder = gxtest::BuildCylinderFace(context.get());
  ASSERT_EQ(cylinder.status, kGxSuccess);
  GxEdgeuse* use = cylinder.seam->GetFirstEdgeuse();
  // Without parameter curves there is nothing to evaluate.
  EXPECT_EQ(use->CheckParameterCurveStart(), kGxSuccess);
  GxVector3d uv;
  // Evaluating in the parameter plane creates the missing parameter curve on demand, which is why
  // GetPairCurve is no longer null afterwards.
  ASSERT_EQ(use->Evaluate(0.0, true, &uv, nullptr), kGxSuccess);
  ASSERT_NE(use->GetPairCurve(), nullptr);
  EXPECT_EQ(use->CheckParameterCurveStart(), kGxSuccess);
  EXPECT_EQ(cylinder.brep->Validate(), kGxSuccess);
  GxFace* face = use->GetFace();
  face->SetSurface(nullptr);
  // The start is evaluated through the face's surface, so with a parameter curve present a missing
  // surface is an error. The surface goes back before the B-rep is deleted.
  EXPECT_EQ(use->CheckParameterCurveStart(), kGxOutOfMemory);
  face->SetSurface(cylinder.cylinder);
  delete cylinder.brep;
}

}  // namespace

// A parameter curve whose start evaluates but which runs along another
// part of its edge (here the first half of the circle for the whole of it)
// fails the check, which follows the curve over its whole length.
TEST(GxBrepValidate, AParameterCurveOffItsEdgeFails) {
  auto context = MakeContext();
  gxtest::CylinderFace cylinder = gxtest::BuildCylinderFace(context.get());
  ASSERT_EQ(cylinder.status, kGxSuccess);
  GxFace* face = gxtest::OnlyFace({cylinder.brep, kGxSuccess});
  // This gives the edge-uses their parameter curves. Without one the check of the start has
  // nothing to test and succeeds, which would make the expectations below say nothing.
  ASSERT_EQ(face->UpdateCurvesOnSurface(), kGxSuccess);
  ASSERT_EQ(cylinder.brep->Validate(), kGxSuccess);
  GxEdgeuse* use = cylinder.bottom->GetFirstEdgeuse();
  GxCurve* curve = use->GetPairCurve();
  ASSERT_NE(curve, nullptr);
  EXPECT_EQ(use->CheckParameterCurveAlongEdge(), kGxSuccess);
  GxExtent1d natural;
  curve->GetNaturalInterval(&natural);
  // The start parameter is kept and the end is cut to the middle: a natural interval from 0 to 1
  // would become 0 to 0.5. The check of the start therefore still passes, and only the check along
  // the edge can see the difference.
  ASSERT_EQ(curve->Trim(GxExtent1d{natural.m_dMin, 0.5 * (natural.m_dMin + natural.m_dMax)}), kGxSuccess);
  EXPECT_EQ(use->CheckParameterCurveStart(), kGxSuccess);
  EXPECT_EQ(use->CheckParameterCurveAlongEdge(), kGxBadArgument);
  EXPECT_EQ(cylinder.brep->Validate(), kGxBadArgument);
  delete cylinder.brep;
}
