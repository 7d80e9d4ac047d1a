/*
 * Adds vertices and wire edges to a finished block and checks how shells, loops, uses, tolerances
 * and curve ownership change. The fixture builds a fresh unit block for each test and keeps its
 * infinite region, where new vertices get shells of their own. Wire edges then join such vertices
 * to each other or to corners of the block, which merges their shells. Successful insertions are
 * mostly followed by a run of the validator, and refused ones by a check that the counts stayed
 * the same.
 */
#include <gtest/gtest.h>

#include <vector>

#include "GxTestBreps.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxCEdge.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxRegion.h"
#include "geomlib/topology/GxShell.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

using gxtest::BuiltBrep;
using gxtest::ContextPtr;
using gxtest::MakeContext;
using gxtest::VertexAt;

// The line belongs to the caller until an edge takes it. After a successful MakeWireEdge the edge
// is its owner; after a refusal the test has to delete it.
GxLine* Line(GxContext* context, const GxVector3d& a, const GxVector3d& b) {
  GxLine* line = nullptr;
  EXPECT_EQ(GxLine::CreateFromPoints(context, 3, a, b, line), kGxSuccess);
  return line;
}

// The full parameter range of a curve, used to let an edge cover its whole line.
GxExtent1d Natural(const GxCurve& curve) {
  GxExtent1d interval;
  curve.GetNaturalInterval(&interval);
  return interval;
}

class GxBrepVertexInsertion : public ::testing::Test {
 protected:
  void SetUp() override {
    context_ = MakeContext();
    block_ = gxtest::BuildBlock(context_.get(), 1, 1, 1);
    ASSERT_EQ(block_.status, kGxSuccess);
    region_ = block_.brep->GetInfiniteRegion();
  }
  // Runs before the fixture's members are destroyed, so the B-rep is deleted while its context
  // still exists.
  void TearDown() override { delete block_.brep; }
  // Each call adds one shell to the infinite region, so counts of shells have to allow for it.
  GxVertex* Isolated(const GxVector3d& p) {
    GxShell* shell = nullptr;
    GxVertex* vertex = nullptr;
    EXPECT_EQ(block_.brep->MakeVertexInRegion(region_, p, &shell, &vertex), kGxSuccess);
    return vertex;
  }
  ContextPtr context_;
  BuiltBrep block_;
  GxRegion* region_ = nullptr;
};

TEST_F(GxBrepVertexInsertion, AVertexInARegionHasAShellOfItsOwn) {
  const uint32_t shells = region_->GetChildCount();
  GxShell* shell = nullptr;
  GxVertex* vertex = nullptr;
  ASSERT_EQ(block_.brep->MakeVertexInRegion(region_, {5, 5, 5}, &shell, &vertex), kGxSuccess);
  EXPECT_EQ(region_->GetChildCount(), shells + 1);
  EXPECT_EQ(shell->GetChildKind(), kGxClassVertexuse);
  ASSERT_EQ(vertex->GetChildCount(), 1u);
  // One vertex-use is linked into both structures: it is the shell's only content and the vertex's
  // only use.
  EXPECT_EQ(shell->GetFirstChild(), vertex->GetFirstChild());
  EXPECT_EQ(vertex->GetTolerance(), block_.brep->GetTolerance());
  EXPECT_EQ(block_.brep->Validate(), kGxSuccess);
  EXPECT_EQ(block_.brep->MakeVertexInRegion(nullptr, {5, 5, 5}, &shell, &vertex), kGxOutOfMemory);
}

TEST_F(GxBrepVertexInsertion, AVertexInAFaceIsAVertexLoopOnBothSidesWithTheFacesTolerance) {
  GxTA<GxFace*> faces;
  block_.brep->GetFaceList()->GetChildrenAs(faces);
  GxFace* face = faces[1];
  // The tolerance is set on this face alone, so that the new vertex shows where its tolerance
  // comes from.
  face->SetTolerance(4e-6);
  GxLoop* loop = nullptr;
  GxVertex* vertex = nullptr;
  ASSERT_EQ(block_.brep->MakeVertexInFace(face, {0.5, 0.5, 1}, &loop, &vertex), kGxSuccess);
  EXPECT_EQ(vertex->GetTolerance(), 4e-6);
  EXPECT_EQ(face->IsLoopless(), 0u);
  for (GxFaceuse* side : {face->GetFaceuse(), face->GetFaceuse()->GetMate()}) {
    ASSERT_EQ(side->GetChildCount(), 2u);
    // The children form a ring, so the predecessor of the first is the last one, which is the
    // loop-use just added behind the outer loop.
    const auto* added = static_cast<const GxLoopuse*>(side->GetFirstChild()->GetPrevious());
    EXPECT_EQ(added->GetLoop(), loop);
    EXPECT_EQ(added->GetRank(), 2u);
    EXPECT_TRUE(added->IsVertexLoop());
    EXPECT_EQ(static_cast<const GxVertexuse*>(added->GetFirstElement())->GetVertex(), vertex);
  }
  EXPECT_EQ(block_.brep->Validate(), kGxSuccess);
  // A face-use without its mate: nothing is made.
  GxFaceuse* mate = faces[2]->GetFaceuse()->GetMate();
  // The mate is saved and put back at the end, because TearDown deletes this same block. In
  // between, the unchanged counts show that the missing mate is noticed before a vertex or a
  // loop-use has been linked in.
  faces[2]->GetFaceuse()->SetMate(nullptr);
  const uint32_t vertices = block_.brep->GetVertexList()->GetChildCount();
  EXPECT_EQ(block_.brep->MakeVertexInFace(faces[2], {0.5, 0, 0.5}, &loop, &vertex), kGxOutOfMemory);
  EXPECT_EQ(block_.brep->GetVertexList()->GetChildCount(), vertices);
  EXPECT_EQ(faces[2]->GetFaceuse()->GetChildCount(), 1u);
  faces[2]->GetFaceuse()->SetMate(mate);
}

TEST_F(GxBrepVertexInsertion, AWireEdgeMergesTheShellsOfItsVertices) {
  struct Case {
    const char* name;
    GxVector3d a, b;
    bool aIsolated, bIsolated;
    // Measured against the count that includes the shells of the isolated vertices. Joining two
    // shells loses one; joining two corners of the same shell loses none.
    int shellChange;
  };
  const Case cases[] = {{"two vertex shells", {3, 0, 0}, {4, 0, 0}, true, true, -1},
                        {"a vertex shell and the block's", {5, 0, 0}, {1, 0, 0}, true, false, -1},
                        {"two corners of one shell", {0, 0, 1}, {1, 1, 1}, false, false, 0}};
  // The cases build on one another: the edges made by earlier ones are still in the block when the
  // next one runs.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Read before Isolated is called, so the shells about to be made are added by hand. In the
    // first case this is 1 + 1 + 1 = 3, and the edge brings it down to 2.
    const uint32_t before = region_->GetChildCount() + (c.aIsolated ? 1 : 0) + (c.bIsolated ? 1 : 0);
    GxVertex* a = c.aIsolated ? Isolated(c.a) : VertexAt(*block_.brep, c.a);
    GxVertex* b = c.bIsolated ? Isolated(c.b) : VertexAt(*block_.brep, c.b);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    const uint32_t usesA = a->GetChildCount(), usesB = b->GetChildCount();
    GxLine* line = Line(context_.get(), c.a, c.b);
    GxEdge* edge = nullptr;
    ASSERT_EQ(block_.brep->MakeWireEdge(region_, a, b, line, Natural(*line), 1, &edge), kGxSuccess);
    EXPECT_EQ(static_cast<int>(region_->GetChildCount()), static_cast<int>(before) + c.shellChange);
    // The edge takes up the one use an isolated vertex already has, so the count stays 1. A corner
    // of the block gets an additional use.
    EXPECT_EQ(a->GetChildCount(), c.aIsolated ? 1u : usesA + 1);
    EXPECT_EQ(b->GetChildCount(), c.bIsolated ? 1u : usesB + 1);
    EXPECT_EQ(GxGetGeometryOwner(line), edge);
    const auto* shell = static_cast<const GxShell*>(edge->GetFirstEdgeuse()->GetParent());
    // Between two isolated vertices the merged shell consists of edges alone and holds the
    // edge-use directly. Once a corner of the block is involved, the shell that remains is the one
    // with the faces.
    EXPECT_EQ(shell->GetChildKind(), c.aIsolated && c.bIsolated ? kGxClassEdgeuse : kGxClassFaceuse);
    if (c.aIsolated && c.bIsolated) {
      EXPECT_EQ(shell->GetFirstChild(), edge->GetFirstEdgeuse());
    }
    EXPECT_EQ(block_.brep->Validate(), kGxSuccess);
  }
  // A copy holds the same wire edges and passes too.
  Isolated({9, 9, 9});
  // The extra isolated vertex gives the copy a shell with only a vertex to reproduce, besides the
  // wire edges. The copy is on the stack and is gone before TearDown deletes the source.
  GxBrep copy(*block_.brep);
  EXPECT_EQ(copy.GetCopyStatus(), kGxSuccess);
  EXPECT_EQ(copy.GetEdgeList()->GetChildCount(), block_.brep->GetEdgeList()->GetChildCount());
  EXPECT_EQ(copy.GetInfiniteRegion()->GetChildCount(), region_->GetChildCount());
  EXPECT_EQ(copy.Validate(), kGxSuccess);
}

TEST_F(GxBrepVertexInsertion, AWireEdgeAgainstItsCurveSharesOrRefusesCurvesByTheirOwners) {
  GxVertex* a = Isolated({3, 0, 0});
  GxVertex* b = Isolated({4, 0, 0});
  GxLine* line = Line(context_.get(), {4, 0, 0}, {3, 0, 0});
  GxEdge* edge = nullptr;
  // The line runs from b to a while the edge goes from a to b, hence sense 2. The record of the
  // other side has the opposite sense, 1.
  ASSERT_EQ(block_.brep->MakeWireEdge(region_, a, b, line, Natural(*line), 2, &edge), kGxSuccess);
  EXPECT_EQ(edge->GetFirstEdgeuse()->GetSense(), 2u);
  EXPECT_EQ(edge->GetFirstEdgeuse()->GetSideRecord()->GetSense(), 1u);
  // The first vertex is compared with the interval's start whatever the
  // sense, but the update measures where its use really starts: the
  // curve's end, which is the vertex.
  EXPECT_EQ(a->GetTolerance(), block_.brep->GetTolerance());
  // A second edge on the same curve joins it in a compound edge.
  GxEdge* again = nullptr;
  // The vertices are swapped and the sense is 1, so this edge follows the line while the first one
  // runs against it. The curve's owner changes from the first edge to the compound that groups
  // both.
  ASSERT_EQ(block_.brep->MakeWireEdge(region_, b, a, line, Natural(*line), 1, &again), kGxSuccess);
  GxObject* owner = GxGetGeometryOwner(line);
  ASSERT_TRUE(owner != nullptr && owner->IsKindOf(kGxClassCEdge));
  // A curve owned by another B-rep's edge is refused, nothing made.
  BuiltBrep other = gxtest::BuildBlock(context_.get(), 1, 1, 1);
  ASSERT_EQ(other.status, kGxSuccess);
  GxTA<GxEdge*> edges;
  other.brep->GetEdgeList()->GetChildrenAs(edges);
  const uint32_t count = block_.brep->GetEdgeList()->GetChildCount();
  GxEdge* refused = nullptr;
  // The refused call leaves the output pointer at the null it started with, and the curve stays
  // with the other B-rep, which deletes it.
  EXPECT_EQ(block_.brep->MakeWireEdge(region_, a, b, edges[0]->GetCurve(), edges[0]->GetInterval(), 1, &refused),
            kGxBadArgument);
  EXPECT_EQ(refused, nullptr);
  EXPECT_EQ(block_.brep->GetEdgeList()->GetChildCount(), count);
  delete other.brep;
}

TEST_F(GxBrepVertexInsertion, AVertexFartherThanAQuarterToleranceFromItsEndIsUpdated) {
  const double t = block_.brep->GetTolerance();
  for (double off : {0.25, 0.6}) {
    SCOPED_TRACE(off);
    GxVertex* a = Isolated({3, off * t, 0});
    GxVertex* b = Isolated({4, 0, 0});
    GxLine* line = Line(context_.get(), {3, 0, 0}, {4, 0, 0});
    ASSERT_EQ(block_.brep->MakeWireEdge(region_, a, b, line, Natural(*line), 1, nullptr), kGxSuccess);
    // The expected tolerance is the larger of t and twice the distance. An offset of 0.25 t gives
    // 0.5 t, so t stays; 0.6 t gives 1.2 t, which replaces it. Vertex b lies exactly on its end
    // and keeps t.
    EXPECT_NEAR(a->GetTolerance(), off > 0.5 ? 2 * off * t : t, 1e-18);
    EXPECT_EQ(b->GetTolerance(), t);
  }
  // A vertex with no use in the region: nothing is made.
  GxVertex* a = Isolated({7, 0, 0});
  // The block has two regions, so the one after the infinite region is the solid. The isolated
  // vertex has its only use in the infinite region and cannot be joined from inside the solid.
  GxRegion* solid = static_cast<GxRegion*>(region_->GetNext());
  GxLine* line = Line(context_.get(), {7, 0, 0}, {0, 0, 0});
  const uint32_t count = block_.brep->GetEdgeList()->GetChildCount();
  EXPECT_EQ(block_.brep->MakeWireEdge(solid, a, VertexAt(*block_.brep, {0, 0, 0}), line, Natural(*line), 1, nullptr),
            kGxBadArgument);
  EXPECT_EQ(block_.brep->GetEdgeList()->GetChildCount(), count);
  // The edge was refused, so nothing else owns the line.
  delete line;
}

}  // namespace
