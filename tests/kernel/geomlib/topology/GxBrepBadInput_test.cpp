/*
 * Damages a freshly built block in one way per table row, runs the checking, curve, split,
 * collapse and transform operations on it, then undoes the damage and deletes it. Each row's
 * inject function returns a closure holding the objects or values it replaced, and that closure
 * has to run before the block is deleted. Validation must fail both before and after the
 * operations, while the statuses of the operations between are not compared.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <vector>

#include "GxTestBreps.h"
#include "geomlib/base/GxAxis2Placement.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"

namespace {

using gxtest::BuiltBrep;
using gxtest::MakeContext;
using gxtest::NthChild;

struct BadInput {
  // Shown in the trace of a failed expectation, to tell which damage was in place.
  const char* name;
  // Puts the fault into the block and gives what takes it out again.
  std::function<std::function<void()>(GxBrep&)> inject;
};

// Every operation of the B-rep meets the damaged block: each answers a
// status (the sanitizers watch for the rest), the validity check a
// failing one, and the block tears down whole once repaired.
TEST(GxBrepBadInput, EveryOperationAnswersAStatusOnADamagedBlock) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const std::vector<BadInput> inputs = {
      {"a face without surface",
       [](GxBrep& b) {
         GxFace* face = NthChild<GxFace>(b.GetFaceList(), 2);
         GxSurface* surface = face->GetSurface();
         // The closure keeps the detached surface, so the repair puts back the same object and not
         // a copy.
         face->SetSurface(nullptr);
         return std::function<void()>([face, surface] { face->SetSurface(surface); });
       }},
      {"an edge without curve",
       [](GxBrep& b) {
         GxEdge* edge = NthChild<GxEdge>(b.GetEdgeList(), 1);
         GxCurve* curve = edge->GetCurve();
         edge->SetCurve(nullptr);
         return std::function<void()>([edge, curve] { edge->SetCurve(curve); });
       }},
      {"a vertex that is not a number",
       [nan](GxBrep& b) {
         GxVertex* vertex = NthChild<GxVertex>(b.GetVertexList(), 0);
         const GxVector3d p = vertex->GetPoint();
         // Comparisons such as < and > with a NaN are false, so a distance test on this point
         // never finds it too far away. The old point was saved by value beforehand.
         vertex->SetPoint({nan, nan, nan});
         return std::function<void()>([vertex, p] { vertex->SetPoint(p); });
       }},
      {"an empty loop",
       [](GxBrep& b) {
         auto* loopuse = static_cast<GxLoopuse*>(NthChild<GxFace>(b.GetFaceList(), 0)->GetFaceuse()->GetFirstChild());
         GxTopology* first = loopuse->GetFirstElement();
         loopuse->SetFirstElement(nullptr);
         return std::function<void()>([loopuse, first] { loopuse->SetFirstElement(first); });
       }},
      {"a zero-length edge",
       [](GxBrep& b) {
         GxEdge* edge = NthChild<GxEdge>(b.GetEdgeList(), 4);
         const GxExtent1d interval = edge->GetInterval();
         // Both ends become the lower bound: [0, 1] would turn into [0, 0], whose middle is also
         // 0.
         edge->SetInterval({interval.m_dMin, interval.m_dMin});
         return std::function<void()>([edge, interval] { edge->SetInterval(interval); });
       }},
      {"a loop that runs into itself",
       [](GxBrep& b) {
         auto* loopuse = static_cast<GxLoopuse*>(NthChild<GxFace>(b.GetFaceList(), 3)->GetFaceuse()->GetFirstChild());
         auto* first = static_cast<GxEdgeuse*>(loopuse->GetFirstElement());
         GxEdgeuse* last = first->GetPreviousInLoop();
         // The last edge use now skips the first: a loop a, b, c, d is walked as a, b, c, d, b, c,
         // d and so on. A walk that stops only on meeting a again would not end.
         last->SetNextInLoop(first->GetNextInLoop());
         return std::function<void()>([first, last] { last->SetNextInLoop(first); });
       }},
  };
  auto context = MakeContext();
  GxAxis2Placement identity;
  const double scales[3] = {2, 2, 2};
  for (const BadInput& input : inputs) {
    SCOPED_TRACE(input.name);
    // A new block for each input, so splits and damage from one row do not reach the next. The
    // context is shared by all rows.
    BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 1, 1);
    ASSERT_EQ(block.status, kGxSuccess);
    GxBrep& brep = *block.brep;
    brep.SetDropSingleCEntity(1);
    std::function<void()> repair = input.inject(brep);
    EXPECT_NE(brep.Validate(), kGxSuccess);
    uint32_t gap = 0, failed = 0;
    double deviation = 0, vertexGap = 0;
    // Called with the second flag on and then off. The test asks only that both calls return, and
    // reads none of the outputs.
    brep.CheckTolerances(1, 1, &gap, &deviation, &vertexGap);
    brep.CheckTolerances(1, 0, &gap, &deviation, &vertexGap);
    brep.ComputeFaceCurvesOnSurface(&failed);
    for (uint32_t i = 0; i < brep.GetEdgeList()->GetChildCount(); ++i) {
      GxEdge* edge = NthChild<GxEdge>(brep.GetEdgeList(), i);
      const GxExtent1d interval = edge->GetInterval();
      brep.SplitEdge(edge, 0.5 * (interval.m_dMin + interval.m_dMax), nullptr, nullptr, nullptr, 0);
    }
    // The last edge is a piece a split made: its collapse takes away a
    // vertex of the split, not one the repair needs.
    GxEdge* edge = NthChild<GxEdge>(brep.GetEdgeList(), brep.GetEdgeList()->GetChildCount() - 1);
    brep.CollapseEdge(edge, edge->GetFirstVertex());
    brep.Transform(identity, scales);
    // The damage must still be detected, so none of the operations may have hidden it.
    EXPECT_NE(brep.Validate(), kGxSuccess);
    // Writes through pointers taken when the damage was done, so those objects must have outlived
    // the operations above. It comes before the delete so that the block gets its detached parts
    // back first.
    repair();
    delete block.brep;
  }
}

}  // namespace
