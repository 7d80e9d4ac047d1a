/*
 * Tests the structure of a B-rep by walking it. Walk follows the links in both directions, reports
 * those that disagree and returns counts that the tests compare with known numbers. Bodies come
 * from shared builders, and the tests then copy, damage, split or retune them and walk them again
 * to show that the source is still whole. Separate tests cover the child list beneath the
 * entities, the statuses for bad arguments, and how tolerances pass from B-rep to entities and
 * from edges to vertices. Entities are created with a context, which has to outlive them.
 */
#include "geomlib/topology/GxBrep.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "GxTestBreps.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxHermiteCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxPlane.h"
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

using gxtest::ContextPtr;
using gxtest::MakeContext;

// Tables and expectations fill this by position, so the order of the fields matters: {2, 2, 6, 6,
// 12, 48, 8, 48} means 2 regions, 2 shells, 6 faces, 6 loops and so on. The defaulted comparison
// covers each field, including one added later.
struct Counts {
  uint32_t regions = 0, shells = 0, faces = 0, loops = 0, edges = 0, edgeuses = 0, vertices = 0, vertexuses = 0;
  bool operator==(const Counts&) const = default;
};

// GoogleTest prints values through this operator, so a failed comparison reads as named counts and
// not as raw bytes.
std::ostream& operator<<(std::ostream& out, const Counts& c) {
  return out << c.regions << " regions, " << c.shells << " shells, " << c.faces << " faces, " << c.loops
             << " loops, " << c.edges << " edges, " << c.edgeuses << " edge-uses, " << c.vertices << " vertices, "
             << c.vertexuses << " vertex-uses";
}

// Start and end are meant along the edge's interval, not along a use. Callers turn the sense of a
// use into atStart.
GxVector3d EndPoint(const GxEdge& edge, bool atStart) {
  GxVector3d p;
  EXPECT_EQ(edge.GetCurve()->EvaluatePoint(atStart ? edge.GetInterval().m_dMin : edge.GetInterval().m_dMax, &p),
            kGxSuccess);
  return p;
}

// Walks the whole B-rep, checks that every use has its mate, that loops
// close in both directions and mirror their mates, that edge-use corners
// meet at their vertices, and counts what it meets.
// A broken link ends the walk with what it counted so far.
#define WALK_REQUIRE(condition)                  \
  if (!(condition)) {                            \
    ADD_FAILURE() << "broken: " #condition;      \
    return c;                                    \
  }

// Mismatches are reported with EXPECT and the walk goes on; only a null link that would be
// followed next, or a vertex-use of the wrong kind, ends it. After an early end the later counts
// stay 0, so the comparison in the caller fails too.
Counts Walk(const GxBrep& brep) {
  Counts c;
  GxTA<GxRegion*> regions;
  EXPECT_EQ(brep.GetChildrenAs(regions), kGxSuccess);
  c.regions = regions.GetCount();
  // The infinite region has to be the first child; if there are no regions it has to be null.
  EXPECT_EQ(regions.GetCount() > 0 ? regions[0] : nullptr, brep.GetInfiniteRegion());
  for (uint32_t r = 0; r < regions.GetCount(); ++r) {
    EXPECT_EQ(regions[r]->GetBrep(), &brep);
    c.shells += regions[r]->GetChildCount();
  }
  GxTA<GxFace*> faces;
  EXPECT_EQ(brep.GetFaceList()->GetChildrenAs(faces), kGxSuccess);
  c.faces = faces.GetCount();
  for (uint32_t f = 0; f < faces.GetCount(); ++f) {
    const GxFace* face = faces[f];
    EXPECT_EQ(face->GetBrep(), &brep);
    const GxFaceuse* use = face->GetFaceuse();
    WALK_REQUIRE(use != nullptr);
    const GxFaceuse* mate = use->GetMate();
    WALK_REQUIRE(mate != nullptr);
    EXPECT_EQ(mate->GetMate(), use);
    // The face names its side 1, and side 2 is reached only through the mate. The walk relies on
    // this to take loops from one side and check the other against it.
    EXPECT_EQ(use->GetSide(), 1u);
    EXPECT_EQ(mate->GetSide(), 2u);
    EXPECT_EQ(use->GetFace(), face);
    EXPECT_EQ(mate->GetFace(), face);
    EXPECT_NE(use->GetShell(), nullptr);
    EXPECT_NE(mate->GetShell(), nullptr);
    EXPECT_EQ(use->GetChildCount(), mate->GetChildCount());
    EXPECT_EQ(GxGetGeometryOwner(face->GetSurface()) != nullptr, true);
    GxTA<GxLoopuse*> loopuses;
    face->GetLoopuses(loopuses);
    // Only the loop-uses of side 1 are counted, so a loop that is used on both sides of the face
    // counts once.
    c.loops += loopuses.GetCount();
    for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
      const GxLoopuse* lu = loopuses[l];
      const GxLoopuse* lm = lu->GetMate();
      WALK_REQUIRE(lm != nullptr);
      EXPECT_EQ(lm->GetMate(), lu);
      EXPECT_EQ(lu->GetLoop(), lm->GetLoop());
      // A loop names the loop-use on side 1, not the mate.
      EXPECT_EQ(lu->GetLoop()->GetLoopuse(), lu);
      EXPECT_EQ(lu->GetRank(), lm->GetRank());
      EXPECT_EQ(lm->GetOwner(), mate);
      // Both cycles are collected separately, so a side that lost an edge-use shows up as a
      // difference in length before the single links are compared.
      GxTA<GxEdgeuse*> cycle;
      lu->GetEdgeuses(cycle);
      GxTA<GxEdgeuse*> mateCycle;
      lm->GetEdgeuses(mateCycle);
      EXPECT_EQ(cycle.GetCount(), mateCycle.GetCount());
      EXPECT_GT(cycle.GetCount(), 0u);
      for (uint32_t k = 0; k < cycle.GetCount(); ++k) {
        const GxEdgeuse* e = cycle[k];
        // The side record is the use of the same edge on the other side of the same face, running
        // in the opposite sense.
        const GxEdgeuse* m = e->GetSideRecord();
        WALK_REQUIRE(m != nullptr);
        EXPECT_EQ(m->GetSideRecord(), e);
        EXPECT_EQ(e->GetLoopuse(), lu);
        EXPECT_EQ(m->GetLoopuse(), lm);
        EXPECT_NE(e->GetSense(), m->GetSense());
        EXPECT_EQ(e->GetNextInLoop()->GetPreviousInLoop(), e);
        // The mate cycle runs the other way.
        EXPECT_EQ(e->GetPreviousInLoop()->GetSideRecord(), m->GetNextInLoop());
        // Consecutive edge-uses meet at one vertex, and each vertex lies
        // at its end of the curve.
        const GxVertex* start = e->GetStart()->GetVertex();
        // An edge-use stores only its start. Its end is the start of its side record, because that
        // one runs the other way along the edge.
        const GxVertex* end = m->GetStart()->GetVertex();
        WALK_REQUIRE(start != nullptr);
        WALK_REQUIRE(end != nullptr);
        EXPECT_EQ(e->GetNextInLoop()->GetStart()->GetVertex(), end);
        const GxEdge& edge = *e->GetEdge();
        // With sense 1 the use starts at the low end of the edge's interval, with sense 2 at the
        // high end. The next line tests the opposite end with the opposite condition.
        EXPECT_LT((EndPoint(edge, e->GetSense() == 1) - start->GetPoint()).Length(), 1e-9);
        EXPECT_LT((EndPoint(edge, e->GetSense() != 1) - end->GetPoint()).Length(), 1e-9);
      }
    }
  }
  GxTA<GxEdge*> edges;
  EXPECT_EQ(brep.GetEdgeList()->GetChildrenAs(edges), kGxSuccess);
  c.edges = edges.GetCount();
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    GxTA<GxEdgeuse*> uses;
    EXPECT_EQ(edges[i]->GetChildrenAs(uses), kGxSuccess);
    c.edgeuses += uses.GetCount();
    // Uses come in pairs, one for each side of a face, so an odd number means that half of a pair
    // is missing.
    EXPECT_EQ(uses.GetCount() % 2, 0u);
    // Senses alternate around the edge, each pair side by side.
    for (uint32_t k = 0; k < uses.GetCount(); ++k)
      EXPECT_EQ(uses[k]->GetSense(), k % 2 == 0 ? uses[0]->GetSense() : 3 - uses[0]->GetSense());
    EXPECT_EQ(edges[i]->GetBrep(), &brep);
    // The start vertex of an edge belongs to a use that follows the curve, that is, one of sense
    // 1. As senses alternate, that is either the first use or the second.
    EXPECT_EQ(edges[i]->GetStartVertex(), uses[0]->GetSense() == 1 ? uses[0]->GetStart()->GetVertex()
                                                                    : uses[1]->GetStart()->GetVertex());
  }
  GxTA<GxVertex*> vertices;
  EXPECT_EQ(brep.GetVertexList()->GetChildrenAs(vertices), kGxSuccess);
  c.vertices = vertices.GetCount();
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) {
    GxTA<GxVertexuse*> uses;
    vertices[i]->GetChildrenAs(uses);
    c.vertexuses += uses.GetCount();
    for (uint32_t k = 0; k < uses.GetCount(); ++k) {
      // A vertex that hangs in a shell or makes up a loop by itself has a use with another parent
      // and would end the walk here. Walk therefore suits only bodies whose vertices all lie on
      // edges.
      WALK_REQUIRE(uses[k]->GetParentKind() == kGxClassEdgeuse);
      // Each vertex-use is the start of exactly the edge-use it names as parent, which is why the
      // counts of edge-uses and vertex-uses agree in the tables.
      EXPECT_EQ(static_cast<GxEdgeuse*>(uses[k]->GetParent())->GetStart(), uses[k]);
    }
  }
  return c;
}

#undef WALK_REQUIRE

struct BodyRow {
  const char* name;
  // A plain function pointer; the lambdas in the table convert to it because they capture nothing.
  gxtest::BuiltBrep (*build)(GxContext*);
  Counts counts;
};

// In the block 6 faces times 4 edges times 2 sides give 48 edge-uses, and the infinite region and
// the solid have one shell each. In the sheet the outer loop and the hole have 4 edges each, so 8
// edges times 2 sides give 16.
const BodyRow kBodies[] = {
    {"block", [](GxContext* c) { return gxtest::BuildBlock(c, 2, 3, 4); }, {2, 2, 6, 6, 12, 48, 8, 48}},
    {"sheet with a hole", [](GxContext* c) { return gxtest::BuildSheetWithHole(c); }, {1, 1, 1, 2, 8, 16, 8, 16}},
};

TEST(GxBrep, BodiesBuiltThroughTheOperatorsWalkWhole) {
  for (const BodyRow& row : kBodies) {
    SCOPED_TRACE(row.name);
    ContextPtr context = MakeContext();
    gxtest::BuiltBrep built = row.build(context.get());
    ASSERT_EQ(built.status, kGxSuccess);
    EXPECT_EQ(Walk(*built.brep), row.counts);
    delete built.brep;
  }
}

TEST(GxBrep, ABlockIsASolidClosedOnEveryEdge) {
  ContextPtr context = MakeContext();
  gxtest::BuiltBrep built = gxtest::BuildBlock(context.get(), 2, 3, 4);
  ASSERT_EQ(built.status, kGxSuccess);
  GxBrep* brep = built.brep;
  GxTA<GxRegion*> regions;
  brep->GetChildrenAs(regions);
  ASSERT_EQ(regions.GetCount(), 2u);
  // The void flag tells the regions apart: the infinite one is empty space and the second is
  // material.
  EXPECT_EQ(regions[0]->IsVoid(), 1u);
  EXPECT_EQ(regions[1]->IsVoid(), 0u);
  // The outer side of each face looks into the infinite region, the inner
  // side into the solid.
  GxTA<GxFace*> faces;
  brep->GetFaceList()->GetChildrenAs(faces);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    EXPECT_EQ(faces[i]->GetFaceuse()->GetShell()->GetRegion(), regions[0]);
    EXPECT_EQ(faces[i]->GetFaceuse()->GetMate()->GetShell()->GetRegion(), regions[1]);
  }
  GxTA<GxEdge*> edges;
  brep->GetEdgeList()->GetChildrenAs(edges);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    EXPECT_FALSE(edges[i]->HasSingleUsePair());
    // Round an edge of a closed solid the next face is another face.
    const GxEdgeuse* e = edges[i]->GetFirstEdgeuse();
    // The side record stays on the same face and changes the side. The radial neighbour goes
    // across the edge to the next face but stays in the same shell.
    const GxEdgeuse* r = e->GetRadialNeighbour();
    EXPECT_NE(r->GetLoopuse()->GetFaceuse()->GetFace(), e->GetLoopuse()->GetFaceuse()->GetFace());
    EXPECT_EQ(r->GetLoopuse()->GetShell(), e->GetLoopuse()->GetShell());
  }
  // Every vertex joins three edges.
  GxTA<GxVertex*> vertices;
  brep->GetVertexList()->GetChildrenAs(vertices);
  GxTA<GxEdge*> around;
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) {
    // The array is used again for each vertex, and the count of 3 holds only because GetEdges
    // replaces its contents and does not append to them.
    vertices[i]->GetEdges(around);
    EXPECT_EQ(around.GetCount(), 3u);
    for (uint32_t k = 0; k < around.GetCount(); ++k)
      EXPECT_NE(around[k]->GetOtherVertex(vertices[i]), nullptr);
  }
  // Across the shared edges, the outer side of one face reaches the outer
  // sides of all the others.
  GxTA<GxFaceuse*> connected;
  // The face-use it starts from is not part of the result, so a block gives 5 and not 6.
  EXPECT_EQ(faces[0]->GetFaceuse()->CollectConnected(connected), kGxSuccess);
  // The set holds a face only once. Comparing its size with the count of face-uses rules out a
  // face that was reached twice or from both sides.
  std::set<const GxFace*> reached;
  for (uint32_t i = 0; i < connected.GetCount(); ++i) {
    EXPECT_EQ(connected[i]->GetShell(), faces[0]->GetFaceuse()->GetShell());
    reached.insert(connected[i]->GetFace());
  }
  EXPECT_EQ(connected.GetCount(), 5u);
  EXPECT_EQ(reached.size(), 5u);
  EXPECT_EQ(reached.count(faces[0]), 0u);
  GxExtent3d box;
  EXPECT_EQ(brep->GetBoundingBox(&box), kGxSuccess);
  EXPECT_NEAR(box.m_oMin.x, 0.0, 1e-12);
  EXPECT_NEAR(box.m_oMax.x, 2.0, 1e-12);
  EXPECT_NEAR(box.m_oMax.y, 3.0, 1e-12);
  EXPECT_NEAR(box.m_oMax.z, 4.0, 1e-12);
  delete brep;
}

TEST(GxBrep, ASheetWithAHoleKeepsBothSidesInOneShellAndItsOuterLoopFirst) {
  ContextPtr context = MakeContext();
  gxtest::BuiltBrep built = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(built.status, kGxSuccess);
  GxTA<GxFace*> faces;
  built.brep->GetFaceList()->GetChildrenAs(faces);
  ASSERT_EQ(faces.GetCount(), 1u);
  const GxFace* face = faces[0];
  // An open sheet encloses nothing, so one can get from one side to the other round its border;
  // both sides share a shell in the infinite region.
  EXPECT_EQ(face->GetFaceuse()->GetShell(), face->GetFaceuse()->GetMate()->GetShell());
  EXPECT_EQ(face->GetFaceuse()->GetShell()->GetRegion(), built.brep->GetInfiniteRegion());
  GxTA<GxLoop*> loops;
  face->GetLoops(loops);
  ASSERT_EQ(loops.GetCount(), 2u);
  EXPECT_TRUE(loops[0]->IsOuter());
  EXPECT_FALSE(loops[1]->IsOuter());
  EXPECT_EQ(loops[0]->GetLoopuse()->GetRank(), 1u);
  EXPECT_EQ(loops[1]->GetLoopuse()->GetRank(), 2u);
  GxTA<GxEdge*> edges;
  face->GetEdges(edges);
  EXPECT_EQ(edges.GetCount(), 8u);
  // A single pair of uses means that only this one face meets at the edge, which holds for the
  // outer border as well as for the hole.
  for (uint32_t i = 0; i < edges.GetCount(); ++i) EXPECT_TRUE(edges[i]->HasSingleUsePair());
  GxTA<GxVertex*> vertices;
  face->GetVertices(vertices);
  EXPECT_EQ(vertices.GetCount(), 8u);
  // A plane is bounded by its boundary.
  GxExtent3d box;
  EXPECT_EQ(face->GetBoundingBox(&box), kGxSuccess);
  EXPECT_NEAR(box.m_oMax.x, 4.0, 1e-12);
  EXPECT_NEAR(box.m_oMax.z, 0.0, 1e-12);
  // Removing the hole and putting it back.
  EXPECT_EQ(const_cast<GxFace*>(face)->RemoveLoop(loops[1]), kGxSuccess);
  // The loop has to leave both sides, or the face-use and its mate would differ in their number of
  // loops.
  EXPECT_EQ(face->GetFaceuse()->GetChildCount(), 1u);
  EXPECT_EQ(face->GetFaceuse()->GetMate()->GetChildCount(), 1u);
  // The loop has been detached from its face but not deleted, so it can still be passed in.
  // Removing it a second time finds no loop-use to take out.
  EXPECT_EQ(const_cast<GxFace*>(face)->RemoveLoop(loops[1]), kGxOutOfMemory);
  // The same loop goes back in, and the full walk afterwards shows that its links to both sides,
  // its rank and its edge-uses are restored.
  EXPECT_EQ(const_cast<GxFace*>(face)->AddLoop(loops[1]), kGxSuccess);
  EXPECT_EQ(Walk(*built.brep), (Counts{1, 1, 1, 2, 8, 16, 8, 16}));
  delete built.brep;
}

// Every entity and geometry pointer a B-rep holds.
std::set<const void*> Pointers(const GxBrep& brep) {
  // Two B-reps that share nothing give sets without a common element; one shared surface, curve or
  // entity is enough to show.
  std::set<const void*> out;
  GxTA<GxFace*> faces;
  brep.GetFaceList()->GetChildrenAs(faces);
  for (uint32_t i = 0; i < faces.GetCount(); ++i) {
    out.insert(faces[i]);
    out.insert(faces[i]->GetSurface());
    out.insert(faces[i]->GetFaceuse());
    GxTA<GxLoopuse*> loopuses;
    faces[i]->GetLoopuses(loopuses);
    for (uint32_t l = 0; l < loopuses.GetCount(); ++l) {
      out.insert(loopuses[l]);
      out.insert(loopuses[l]->GetLoop());
    }
  }
  GxTA<GxEdge*> edges;
  brep.GetEdgeList()->GetChildrenAs(edges);
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    out.insert(edges[i]);
    out.insert(edges[i]->GetCurve());
    GxTA<GxEdgeuse*> uses;
    edges[i]->GetChildrenAs(uses);
    // The children of an edge are its uses on both sides of its faces, so edge-uses that belong
    // only to the mate loops are collected as well.
    for (uint32_t k = 0; k < uses.GetCount(); ++k) out.insert(uses[k]);
  }
  GxTA<GxVertex*> vertices;
  brep.GetVertexList()->GetChildrenAs(vertices);
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) out.insert(vertices[i]);
  return out;
}

TEST(GxBrep, ACopyHasItsOwnEntitiesAndGeometryAndBothTearDownWhole) {
  for (const BodyRow& row : kBodies) {
    SCOPED_TRACE(row.name);
    ContextPtr context = MakeContext();
    gxtest::BuiltBrep built = row.build(context.get());
    ASSERT_EQ(built.status, kGxSuccess);
    // Both flags are set before the copy is made, so that the expectations below test whether they
    // are carried over.
    built.brep->SetCompressed(1);
    built.brep->SetKeepCEntities(1);
    GxBrep* copy = new (context.get()) GxBrep(*built.brep);
    ASSERT_NE(copy, nullptr);
    // The constructor cannot return a status, so success has to be asked for afterwards.
    EXPECT_EQ(copy->GetCopyStatus(), kGxSuccess);
    EXPECT_EQ(Walk(*copy), row.counts);
    EXPECT_EQ(copy->IsCompressed(), 1u);
    EXPECT_EQ(copy->GetKeepCEntities(), 1u);
    EXPECT_EQ(copy->GetTolerance(), built.brep->GetTolerance());
    EXPECT_EQ(copy->GetInfiniteRegion()->IsVoid(), 1u);
    const std::set<const void*> a = Pointers(*built.brep);
    const std::set<const void*> b = Pointers(*copy);
    // No pointer of the copy may occur in the source; otherwise deleting the copy below would take
    // something away from the source.
    for (const void* p : b) EXPECT_EQ(a.count(p), 0u);
    // The copy's geometry names the copy's entities as owners.
    GxTA<GxEdge*> edges;
    copy->GetEdgeList()->GetChildrenAs(edges);
    // A curve names the entity that owns it. If a copied curve still named an edge of the source,
    // ownership would cross from one B-rep to the other.
    for (uint32_t i = 0; i < edges.GetCount(); ++i) EXPECT_EQ(GxGetGeometryOwner(edges[i]->GetCurve()), edges[i]);
    // The source is whole after the copy and outlives it.
    delete copy;
    // The walk after the copy's deletion would run into links that the copy had shared or changed.
    EXPECT_EQ(Walk(*built.brep), row.counts);
    delete built.brep;
  }
}

TEST(GxBrep, AnEmptyBrepHoldsOnlyItsInfiniteRegion) {
  ContextPtr context = MakeContext();
  GxBrep* brep = new (context.get()) GxBrep();
  EXPECT_EQ(Walk(*brep), (Counts{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(brep->GetTolerance(), 1e-5);
  GxExtent3d box;
  EXPECT_EQ(brep->GetBoundingBox(&box), kGxSuccess);
  EXPECT_TRUE(box.IsEmpty());
  EXPECT_EQ(box.m_oMin.x, 1e20);
  GxBrep* copy = new (context.get()) GxBrep(*brep);
  // The copy has one region as well: the infinite region of the source is matched by the copy's
  // own and not added beside it.
  EXPECT_EQ(Walk(*copy), (Counts{1, 0, 0, 0, 0, 0, 0, 0}));
  // Surfaces handed to the B-rep go with it.
  EXPECT_EQ(brep->AddOwnedSurface(new (context.get()) GxPlane(GxVector3d{0, 0, 0}, GxVector3d{0, 0, 1})),
            kGxSuccess);
  EXPECT_EQ(brep->AddOwnedSurface(nullptr), kGxBadArgument);
  // The refused null leaves no entry, so only the plane is counted. The B-rep deletes it, and the
  // test must not.
  EXPECT_EQ(brep->GetOwnedSurfaces()->GetCount(), 1u);
  delete copy;
  delete brep;
}

TEST(GxBrep, SettingTheToleranceRaisesSmallerEntityTolerancesOnly) {
  ContextPtr context = MakeContext();
  gxtest::BuiltBrep built = gxtest::BuildBlock(context.get(), 1, 1, 1);
  ASSERT_EQ(built.status, kGxSuccess);
  GxTA<GxEdge*> edges;
  built.brep->GetEdgeList()->GetChildrenAs(edges);
  // This edge is made looser than the value the B-rep gets next, while edges[1] stays below it, so
  // both outcomes are seen: 1e-2 stays, and the smaller one is raised to 1e-3.
  edges[0]->SetToleranceValue(1e-2);
  built.brep->SetTolerance(1e-3);
  EXPECT_EQ(edges[0]->GetTolerance(), 1e-2);
  EXPECT_EQ(edges[1]->GetTolerance(), 1e-3);
  GxTA<GxVertex*> vertices;
  built.brep->GetVertexList()->GetChildrenAs(vertices);
  for (uint32_t i = 0; i < vertices.GetCount(); ++i) EXPECT_GE(vertices[i]->GetTolerance(), 1e-3);
  // Lowering the B-rep's tolerance does not follow through to the entities: the edge raised to
  // 1e-3 keeps that value.
  built.brep->SetTolerance(1e-9);
  EXPECT_EQ(built.brep->GetTolerance(), 1e-9);
  EXPECT_EQ(edges[1]->GetTolerance(), 1e-3);
  delete built.brep;
}

// Uses bare vertices as children, since the list works on links and a count and needs no B-rep
// around it.
TEST(GxOwningTopology, ListPrimitivesKeepTheCircleAndRefuseWhatIsNotLinked) {
  ContextPtr context = MakeContext();
  GxOwningTopology* owner = new (context.get()) GxOwningTopology();
  GxVertex* a = new (context.get()) GxVertex();
  GxVertex* b = new (context.get()) GxVertex();
  GxVertex* c = new (context.get()) GxVertex();
  EXPECT_EQ(owner->AddChild(a), kGxSuccess);
  // A single child is its own neighbour on both sides. The ring has no null end, so a walk has to
  // stop by count or on returning to the first child.
  EXPECT_EQ(a->GetNext(), a);
  EXPECT_EQ(a->GetPrevious(), a);
  // The vertex is already linked; taking it in again would overwrite its neighbours and break the
  // ring.
  EXPECT_EQ(owner->AddChild(a), kGxBadArgument);
  EXPECT_EQ(owner->AddChild(nullptr), kGxBadArgument);
  EXPECT_EQ(owner->AddChild(b), kGxSuccess);
  // Makes c the first child without moving the others, so the order becomes c, a, b.
  EXPECT_EQ(owner->AddChildFirst(c), kGxSuccess);
  GxTA<GxTopology*> children;
  EXPECT_EQ(owner->GetChildren(children), kGxSuccess);
  ASSERT_EQ(children.GetCount(), 3u);
  EXPECT_EQ(children[0], c);
  EXPECT_EQ(children[1], a);
  EXPECT_EQ(children[2], b);
  // Removing the first child makes its next the first.
  EXPECT_EQ(owner->RemoveChild(c), kGxSuccess);
  // The first-child pointer moves on to a, and the removed child has neither owner nor neighbour
  // left.
  EXPECT_EQ(owner->GetFirstChild(), a);
  EXPECT_EQ(c->GetOwner(), nullptr);
  EXPECT_EQ(c->GetNext(), nullptr);
  // Having no owner any more, c is refused and not taken out a second time.
  EXPECT_EQ(owner->RemoveChild(c), kGxBadArgument);
  // A count smaller than the list: the walk stops with one entry more.
  owner->SetFirstChild(a, 0);
  EXPECT_EQ(owner->GetChildren(children), kGxBadArgument);
  EXPECT_EQ(children.GetCount(), 1u);
  // The true count goes back first, because the deletion of b below takes one off it.
  owner->SetFirstChild(a, 2);
  // Deleting a child unlinks it; deleting the owner leaves the rest
  // unlinked.
  delete b;
  EXPECT_EQ(owner->GetChildCount(), 1u);
  // The destructor of b has closed the ring around a, so no neighbour points to deleted memory.
  EXPECT_EQ(a->GetNext(), a);
  // The plain owner does not delete its children, so a and c are still the test's to delete.
  delete owner;
  EXPECT_EQ(a->GetOwner(), nullptr);
  delete a;
  delete c;
}

}  // namespace

namespace {

TEST(GxBrep, BadArgumentsGiveAStatusAndChangeNothing) {
  ContextPtr context = MakeContext();
  gxtest::BuiltBrep a = gxtest::BuildBlock(context.get(), 1, 1, 1);
  gxtest::BuiltBrep b = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(a.status, kGxSuccess);
  ASSERT_EQ(b.status, kGxSuccess);
  GxTA<GxFace*> faces;
  a.brep->GetFaceList()->GetChildrenAs(faces);
  GxTA<GxLoop*> loops;
  faces[0]->GetLoops(loops);
  a.brep->SetDropSingleCEntity(1);
  // A compound of the other B-rep, made by a split there.
  GxTA<GxEdge*> edges;
  b.brep->GetEdgeList()->GetChildrenAs(edges);
  // Asks the second B-rep to keep compounds, which the split notifications below are meant to
  // produce.
  b.brep->SetKeepCEntities(1);
  // Pieces on curves of their own are not grouped: the compound would take
  // the first curve from its edge and leave the second one to nobody.
  b.brep->Notify(kGxEventSplit, edges[0], edges[1]);
  EXPECT_EQ(b.brep->GetCEdgeList()->GetChildCount(), 0u);
  // The second edge gives up its own curve to take the first one's, as after a real split where
  // both pieces lie on one curve. Its old curve would have no owner left, so it is deleted here.
  delete edges[1]->GetCurve();
  edges[1]->SetCurve(edges[0]->GetCurve());
  b.brep->Notify(kGxEventSplit, edges[0], edges[1]);
  // Has to be an ASSERT, because the cast that follows takes the first child to be a compound.
  ASSERT_EQ(b.brep->GetCEdgeList()->GetChildCount(), 1u);
  auto* foreign = static_cast<GxCEdge*>(b.brep->GetCEdgeList()->GetFirstChild());
  struct Row {
    const char* name;
    GxStatus got;
    GxStatus want;
  };
  // The calls run while the array is being built, in the order of the rows; the loop below only
  // compares the stored results. All of them have been made before the first check.
  const Row rows[] = {
      {"box without output", a.brep->GetBoundingBox(nullptr), kGxBadArgument},
      {"face box without output", faces[0]->GetBoundingBox(nullptr), kGxBadArgument},
      {"null compound", a.brep->RemoveCEdge(nullptr), kGxBadArgument},
      {"another B-rep's compound", a.brep->RemoveCEdge(foreign), kGxBadArgument},
      {"null loop added", faces[0]->AddLoop(nullptr), kGxBadArgument},
      {"null loop removed", faces[0]->RemoveLoop(nullptr), kGxBadArgument},
      {"a loop of another face added", faces[1]->AddLoop(loops[0]), kGxBadArgument},
      {"copy into itself", a.brep->CopyTopology(*a.brep, 0), kGxBadArgument},
      {"copy in a mode that copies nothing", b.brep->CopyTopology(*a.brep, 1), kGxSuccess},
      {"null owned surface", a.brep->AddOwnedSurface(nullptr), kGxBadArgument},
  };
  for (const Row& row : rows) EXPECT_EQ(row.got, row.want) << row.name;
  // The foreign compound is still in its own list after another B-rep was asked to remove it.
  EXPECT_EQ(b.brep->GetCEdgeList()->GetChildCount(), 1u);
  // The same numbers as for an untouched block, so neither the refused loops nor the copy into
  // itself left anything behind.
  EXPECT_EQ(Walk(*a.brep), (Counts{2, 2, 6, 6, 12, 48, 8, 48}));
  // The compound owns the curve shared by the two edges, so the curve is named by one owner and
  // not by both edges.
  EXPECT_EQ(GxGetGeometryOwner(edges[0]->GetCurve()), foreign);
  delete a.brep;
  delete b.brep;
}

}  // namespace

namespace {

TEST(GxBrep, ACopyThatCannotTakeAParameterCurveSaysSoAndLeavesTheSourceWhole) {
  ContextPtr context = MakeContext();
  gxtest::BuiltBrep built = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(built.status, kGxSuccess);
  GxTA<GxEdge*> edges;
  built.brep->GetEdgeList()->GetChildrenAs(edges);
  GxEdgeuse* use = edges[3]->GetFirstEdgeuse();
  // A parameter curve is put on one edge-use only. It has dimension 2, as a curve in the parameter
  // plane of a surface.
  use->SetParameterCurve(new (context.get()) GxHermiteCurve(GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0},
                                                            GxVector3d{4, 0, 0}, GxVector3d{1, 0, 0}, 2));
  // The object exists even when the copy fails, so the failure is seen only through the status,
  // and what was copied so far has to be deletable.
  GxBrep* copy = new (context.get()) GxBrep(*built.brep);
  // The curve's own copy status, whatever it is, ends the copy.
  EXPECT_NE(copy->GetCopyStatus(), kGxSuccess);
  delete copy;
  // The failed copy and its deletion must not have touched the links of the source. Walk does not
  // look at parameter curves, so the usual counts apply.
  EXPECT_EQ(Walk(*built.brep), (Counts{1, 1, 1, 2, 8, 16, 8, 16}));
  delete built.brep;
}

TEST(GxBrep, ADamagedCycleEndsTheWalkInsteadOfRunningOn) {
  ContextPtr context = MakeContext();
  gxtest::BuiltBrep built = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(built.status, kGxSuccess);
  GxTA<GxFace*> faces;
  built.brep->GetFaceList()->GetChildrenAs(faces);
  GxTA<GxLoopuse*> loopuses;
  faces[0]->GetLoopuses(loopuses);
  GxTA<GxEdgeuse*> cycle;
  loopuses[0]->GetEdgeuses(cycle);
  ASSERT_EQ(cycle.GetCount(), 4u);
  // The last edge-use leads back to the second: a loop that misses the
  // first one.
  GxEdgeuse* last = cycle[3];
  GxEdgeuse* next = last->GetNextInLoop();
  // The cycle now runs 0, 1, 2, 3, 1, 2, 3 and never returns to its start, so waiting for the
  // first edge-use would not end the walk.
  last->SetNextInLoop(cycle[1]);
  GxTA<GxEdgeuse*> walked;
  loopuses[0]->GetEdgeuses(walked);
  // The walk must go past the four real uses at most once more. Where exactly it stops between 4
  // and 8 is left open.
  EXPECT_GE(walked.GetCount(), 4u);
  EXPECT_LE(walked.GetCount(), 8u);
  GxTA<GxVertex*> vertices;
  loopuses[0]->GetVertices(vertices);
  // The vertices come out exactly once each, although the edge-uses may be visited again.
  EXPECT_EQ(vertices.GetCount(), 4u);
  // The link is repaired before the deletion, so the teardown finds a closed cycle again.
  last->SetNextInLoop(next);
  delete built.brep;
}

}  // namespace

namespace {

TEST(GxEdge, ToleranceSettersRaiseTheEndVerticesAndNeverLowerThem) {
  ContextPtr context = MakeContext();
  gxtest::BuiltBrep built = gxtest::BuildSheetWithHole(context.get());
  ASSERT_EQ(built.status, kGxSuccess);
  GxTA<GxEdge*> edges;
  built.brep->GetEdgeList()->GetChildrenAs(edges);
  GxEdge* edge = edges[0];
  GxVertex* a = edge->GetFirstVertex();
  GxVertex* b = edge->GetOtherVertex(a);
  ASSERT_NE(b, nullptr);
  // A row gives the arguments of one call and the tolerances expected after it. The rows depend on
  // each other, as the edge and its vertices keep their values from row to row.
  struct Row {
    double tolerance;
    bool onlyIfLarger;
    double edge, vertices;
  };
  // The vertices start at 1e-6.
  const Row rows[] = {
      {1e-3, true, 1e-3, 1e-3}, {1e-4, true, 1e-3, 1e-3}, {1e-4, false, 1e-4, 1e-3}, {1e-2, false, 1e-2, 1e-2}};
  for (const Row& row : rows) {
    // Traced through the rows: 1e-3 raises edge and vertices; 1e-4 with the flag changes nothing;
    // 1e-4 without it lowers the edge to 1e-4 but leaves the vertices at 1e-3; 1e-2 raises both
    // again.
    edge->SetTolerance(row.tolerance, row.onlyIfLarger);
    EXPECT_EQ(edge->GetTolerance(), row.edge) << row.tolerance;
    EXPECT_EQ(a->GetTolerance(), row.vertices) << row.tolerance;
    EXPECT_EQ(b->GetTolerance(), row.vertices) << row.tolerance;
  }
  // Another edge at the same corner keeps its own tolerance.
  GxTA<GxEdge*> around;
  a->GetEdges(around);
  ASSERT_EQ(around.GetCount(), 2u);
  // Two edges meet at the corner in no assumed order, so the one that is not the edge under test
  // is picked. It shares a vertex that was raised to 1e-2 and still has its 1e-6.
  EXPECT_EQ((around[0] == edge ? around[1] : around[0])->GetTolerance(), 1e-6);
  delete built.brep;
}

}  // namespace
