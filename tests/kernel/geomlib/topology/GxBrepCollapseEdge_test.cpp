/*
 * Shortens or disturbs small B-reps and checks what edge collapse and the tolerance check leave
 * behind. A collapse case builds a sheet, looks up its edge and vertex by position, collapses, and
 * then compares child counts and loop lengths with those taken or known beforehand. Validation and
 * a full copy afterwards show that the rewired structure still holds together. The tolerance cases
 * move a vertex or start without parameter curves and read the three outputs. The B-reps live in a
 * context created first in the test and are deleted by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "GxTestBreps.h"
#include "GxTestCylinder.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

using gxtest::BuiltBrep;
using gxtest::MakeContext;
using gxtest::VertexAt;
using gxtest::PolyFace;

// The edge between the vertices at the two points.
GxEdge* EdgeBetween(const GxBrep& brep, const GxVector3d& a, const GxVector3d& b) {
  GxTA<GxEdge*> edges;
  brep.GetEdgeList()->GetChildrenAs(edges);
  // The direction of the stored edge is unknown to the caller, so both vertex orders are tried.
  // The limit of 1e-12 is far below the 5e-7 length of the short edge, so its two ends cannot be
  // taken for each other.
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    GxVertex* v0 = edges[i]->GetFirstVertex();
    GxVertex* v1 = edges[i]->GetOtherVertex(v0);
    if (v0 == nullptr || v1 == nullptr) continue;
    const bool ab = (v0->GetPoint() - a).Length() < 1e-12 && (v1->GetPoint() - b).Length() < 1e-12;
    const bool ba = (v0->GetPoint() - b).Length() < 1e-12 && (v1->GetPoint() - a).Length() < 1e-12;
    if (ab || ba) return edges[i];
  }
  return nullptr;
}

// Counts the edge-uses of one loop as seen from one side of the face. The index is not checked, so
// the caller must know that the face has such a loop.
uint32_t CycleLength(const GxFace& face, uint32_t loop) {
  GxTA<GxLoopuse*> loopuses;
  face.GetLoopuses(loopuses);
  GxTA<GxEdgeuse*> cycle;
  loopuses[loop]->GetEdgeuses(cycle);
  return cycle.GetCount();
}

// A pentagon with an edge of half a vertex tolerance, alone or beside a
// triangle that shares the short edge.
const std::vector<GxVector3d> kPoints = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {2 - 5e-7, 1, 0}, {0, 1, 0}, {1, 2, 0}};

TEST(GxBrepCollapseEdge, AShortEdgeLeavesEveryLoopAndItsFarVertexMerges) {
  auto context = MakeContext();
  const std::vector<PolyFace> pentagon = {{{{0, 1, 2, 3, 4}}}};
  const std::vector<PolyFace> withTriangle = {{{{0, 1, 2, 3, 4}}}, {{{3, 2, 5}}}};
  // Alone, the short edge bounds one face. With the triangle two faces share it, and the triangle
  // runs it from 3 to 2 while the pentagon runs it from 2 to 3.
  for (const std::vector<PolyFace>* built : {&pentagon, &withTriangle}) {
    SCOPED_TRACE(built->size());
    BuiltBrep sheet = gxtest::BuildPolyhedron(context.get(), kPoints, *built, false);
    ASSERT_EQ(sheet.status, kGxSuccess);
    GxBrep& brep = *sheet.brep;
    ASSERT_EQ(brep.Validate(), kGxSuccess);
    brep.SetDropSingleCEntity(1);
    const uint32_t edges = brep.GetEdgeList()->GetChildCount();
    const uint32_t vertices = brep.GetVertexList()->GetChildCount();
    GxEdge* edge = EdgeBetween(brep, kPoints[2], kPoints[3]);
    GxVertex* kept = VertexAt(brep, kPoints[2]);
    ASSERT_NE(edge, nullptr);
    // On the lone pentagon both ends have two uses, one for each side of the sheet. The merge
    // gives 2 + 2, and the two uses of the collapsed edge take 2 away, so the count ends where it
    // began.
    const uint32_t keptUses = kept->GetChildCount();
    ASSERT_EQ(brep.CollapseEdge(edge, kept), kGxSuccess);
    EXPECT_EQ(brep.GetEdgeList()->GetChildCount(), edges - 1);
    EXPECT_EQ(brep.GetVertexList()->GetChildCount(), vertices - 1);
    // The kept vertex stays 5e-7 from this point, so a null result also relies on the lookup
    // telling the two apart.
    EXPECT_EQ(VertexAt(brep, kPoints[3]), nullptr);
    // The far vertex's uses (one per use of the collapsed edge more than
    // the kept one had) are now the kept vertex's.
    EXPECT_EQ(kept->GetChildCount(), keptUses);
    GxTA<GxFace*> faces;
    brep.GetFaceList()->GetChildrenAs(faces);
    EXPECT_EQ(CycleLength(*faces[0], 0), 4u);
    if (faces.GetCount() > 1) {
      // The triangle goes from three edge-uses to two, and a loop of two edges must still
      // validate.
      EXPECT_EQ(CycleLength(*faces[1], 0), 2u);
    }
    EXPECT_EQ(brep.Validate(), kGxSuccess);
    // The copy is a local, so it is destroyed after the original has been deleted below and must
    // not depend on it.
    GxBrep copy(brep);
    EXPECT_EQ(copy.GetCopyStatus(), kGxSuccess);
    EXPECT_EQ(copy.Validate(), kGxSuccess);
    delete sheet.brep;
  }
}

TEST(GxBrepCollapseEdge, ASlitThatIsAWholeLoopBecomesAVertexLoopOnBothSides) {
  auto context = MakeContext();
  const std::vector<GxVector3d> p = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0}, {3, 3, 0}};
  // The second loop runs from 4 to 5 and back, so its two edge-uses belong to one edge and the
  // collapse leaves the loop without edges.
  BuiltBrep sheet = gxtest::BuildPolyhedron(context.get(), p, {{{{0, 1, 2, 3}, {4, 5}}}}, false);
  ASSERT_EQ(sheet.status, kGxSuccess);
  ASSERT_EQ(sheet.brep->Validate(), kGxSuccess);
  sheet.brep->SetDropSingleCEntity(1);
  GxEdge* slit = EdgeBetween(*sheet.brep, p[4], p[5]);
  ASSERT_NE(slit, nullptr);
  GxVertex* kept = VertexAt(*sheet.brep, p[4]);
  ASSERT_EQ(sheet.brep->CollapseEdge(slit, kept), kGxSuccess);
  GxFace* face = gxtest::OnlyFace(sheet);
  GxTA<GxLoopuse*> loopuses;
  face->GetLoopuses(loopuses);
  ASSERT_EQ(loopuses.GetCount(), 2u);
  // Both sides of the sheet carry their own loop-use, so the change has to show in the loop-use
  // and in its mate.
  for (const GxLoopuse* use : {loopuses[1], loopuses[1]->GetMate()}) {
    ASSERT_TRUE(use->IsVertexLoop());
    // The cast holds because a vertex loop has a vertex-use as its first element where other loops
    // have an edge-use.
    const auto* single = static_cast<const GxVertexuse*>(use->GetFirstElement());
    EXPECT_EQ(single->GetVertex(), kept);
    EXPECT_EQ(single->GetParent(), use);
  }
  EXPECT_EQ(kept->GetChildCount(), 2u);
  EXPECT_EQ(VertexAt(*sheet.brep, p[5]), nullptr);
  // Five edges less the slit leave the four outer sides.
  EXPECT_EQ(sheet.brep->GetEdgeList()->GetChildCount(), 4u);
  EXPECT_EQ(sheet.brep->Validate(), kGxSuccess);
  GxBrep copy(*sheet.brep);
  EXPECT_EQ(copy.GetCopyStatus(), kGxSuccess);
  EXPECT_EQ(copy.Validate(), kGxSuccess);
  delete sheet.brep;
}

TEST(GxBrepCollapseEdge, AClosedEdgeOrAVertexOffTheEdgeChangesNothing) {
  auto context = MakeContext();
  gxtest::CylinderFace cylinder = gxtest::BuildCylinderFace(context.get());
  ASSERT_EQ(cylinder.status, kGxSuccess);
  GxBrep& brep = *cylinder.brep;
  brep.SetDropSingleCEntity(1);
  GxVertex* low = cylinder.bottom->GetFirstVertex();
  GxVertex* high = cylinder.top->GetFirstVertex();
  // The bottom circle starts and ends at the same vertex, so it is refused even with its own
  // vertex. The next three calls pass a vertex of the other circle, no vertex and no edge.
  EXPECT_EQ(brep.CollapseEdge(cylinder.bottom, low), kGxBadArgument);
  EXPECT_EQ(brep.CollapseEdge(cylinder.bottom, high), kGxBadArgument);
  EXPECT_EQ(brep.CollapseEdge(cylinder.seam, nullptr), kGxBadArgument);
  EXPECT_EQ(brep.CollapseEdge(nullptr, low), kGxBadArgument);
  EXPECT_EQ(brep.GetEdgeList()->GetChildCount(), 3u);
  EXPECT_EQ(brep.GetVertexList()->GetChildCount(), 2u);
  EXPECT_EQ(brep.Validate(), kGxSuccess);
  delete cylinder.brep;
}

TEST(GxBrepCheckTolerances, AVertexOffAnEdgeEndIsReportedOrRepaired) {
  auto context = MakeContext();
  for (uint32_t reportOnly : {1u, 0u}) {
    SCOPED_TRACE(reportOnly);
    BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 1, 1);
    ASSERT_EQ(block.status, kGxSuccess);
    GxVertex* vertex = VertexAt(*block.brep, {1, 1, 1});
    const double tolerance = vertex->GetTolerance();
    // Three edges still end at the old corner, so the vertex now lies 0.6 of its tolerance away
    // from their ends.
    vertex->SetPoint({1, 1, 1 + 0.6 * tolerance});
    // The outputs start at values that the checks below reject, so an output left unwritten fails
    // the test.
    uint32_t gap = 7;
    double edgeDeviation = -1, vertexGap = -1;
    ASSERT_EQ(block.brep->CheckTolerances(reportOnly, 1, &gap, &edgeDeviation, &vertexGap), kGxSuccess);
    // The gap is flagged although 0.6 of the tolerance is still within the full tolerance.
    EXPECT_EQ(gap, 1u);
    EXPECT_NEAR(vertexGap, 0.6 * tolerance, 1e-15);
    EXPECT_EQ(edgeDeviation, 0.0);
    // Reporting leaves the tolerance alone, while repairing raises it to twice the gap: 2 * 0.6 =
    // 1.2 times the old value.
    EXPECT_NEAR(vertex->GetTolerance(), reportOnly != 0 ? tolerance : 1.2 * tolerance, 1e-15);
    // With parameter curves kept missing, none is made.
    GxTA<GxEdge*> edges;
    block.brep->GetEdgeList()->GetChildrenAs(edges);
    for (uint32_t i = 0; i < edges.GetCount(); ++i)
      EXPECT_EQ(edges[i]->GetFirstEdgeuse()->GetPairCurve(), nullptr);
    delete block.brep;
  }
}

TEST(GxBrepCheckTolerances, MissingParameterCurvesAreMadeAndMeasured) {
  auto context = MakeContext();
  gxtest::CylinderFace cylinder = gxtest::BuildCylinderFace(context.get());
  ASSERT_EQ(cylinder.status, kGxSuccess);
  uint32_t gap = 7;
  double edgeDeviation = -1, vertexGap = -1;
  // With the second argument 0 the missing parameter curves are made, which gives the edge
  // deviation something to measure.
  ASSERT_EQ(cylinder.brep->CheckTolerances(0, 0, &gap, &edgeDeviation, &vertexGap), kGxSuccess);
  EXPECT_EQ(gap, 0u);
  EXPECT_GE(edgeDeviation, 0.0);
  EXPECT_LT(edgeDeviation, 0.5e-6);
  EXPECT_LT(vertexGap, 0.5e-6);
  for (GxEdge* edge : {cylinder.bottom, cylinder.seam, cylinder.top})
    EXPECT_NE(edge->GetFirstEdgeuse()->GetPairCurve(), nullptr);
  EXPECT_EQ(cylinder.brep->Validate(), kGxSuccess);
  delete cylinder.brep;
}

TEST(GxBrepCheckTolerances, AVertexThatIsNotANumberGivesAStatus) {
  auto context = MakeContext();
  BuiltBrep block = gxtest::BuildBlock(context.get(), 1, 1, 1);
  ASSERT_EQ(block.status, kGxSuccess);
  GxVertex* vertex = VertexAt(*block.brep, {1, 0, 0});
  const double tolerance = vertex->GetTolerance();
  // The vertex is fetched before this, since a lookup by position could not find it afterwards.
  // Ordered comparisons with NaN are false, so a plain test for a gap above a limit would let it
  // pass.
  vertex->SetPoint({std::numeric_limits<double>::quiet_NaN(), 0, 0});
  uint32_t gap = 0;
  double edgeDeviation = 0, vertexGap = 0;
  EXPECT_EQ(block.brep->CheckTolerances(0, 1, &gap, &edgeDeviation, &vertexGap), kGxDegenerate);
  // Repair was asked for, yet the failed call must not have written a new tolerance.
  EXPECT_EQ(vertex->GetTolerance(), tolerance);
  delete block.brep;
}

}  // namespace
