/*
 * Drives GxBrepMaker through its open-and-end protocol and checks the topology that results. A
 * B-rep is opened first, then shells, a face, a loop and its edges, and the inner ones are ended
 * before the outer; the maker remembers what is open, so a setter acts on the current face, edge
 * or edge use. Most tests start from a fixture that has already opened a face on a plane, and read
 * the maker's current pointers to see what a call left open. Curves the maker accepts pass to the
 * B-rep, while refused ones stay with the test, which deletes them.
 */
#include "geomlib/topology/GxBrepMaker.h"

#include <gtest/gtest.h>

#include <memory>

#include "GxTestBreps.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/curves/GxEllipse.h"
#include "geomlib/curves/GxHermiteCurve.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/topology/GxBrep.h"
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

// A sheet B-rep with one face on the plane z = 0 over [0, 4]^2, open for
// its loops.
struct OpenFace {
  // Declared first so that it is destroyed last: the B-rep and its geometry are allocated from
  // this context, and the destructor body deletes the B-rep before any member goes.
  ContextPtr context = gxtest::MakeContext();
  GxBrepMaker maker;
  GxBrep* brep = nullptr;
  GxFace* face = nullptr;
  GxPlane* plane = nullptr;

  // The checks here are EXPECT, because a fatal ASSERT returns from the function and cannot be
  // used in a constructor. A failed step is therefore recorded and the test body still runs.
  OpenFace() {
    maker.Init();
    brep = maker.MakeBrep(context.get(), 1e-6);
    GxShell* outer = nullptr;
    GxShell* inner = nullptr;
    EXPECT_EQ(maker.MakeShells(&outer, &inner), kGxSuccess);
    EXPECT_EQ(inner, nullptr);
    face = maker.MakeFace(1);
    // The same box serves as the plane's domain and the face's extent. With the origin at zero and
    // unit axes along x and y, parameter point (u, v) lies at (u, v, 0), which lets tests compare
    // 2D and 3D points directly.
    const GxExtent2d box(0, 0, 4, 4);
    plane = new (context.get()) GxPlane(GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, GxVector3d{0, 1, 0}, 1, 1, box);
    EXPECT_EQ(plane->BuildBSplineData(), kGxSuccess);
    EXPECT_EQ(maker.SetFaceSurface(plane, box), kGxSuccess);
  }
  // The face, the plane and accepted curves hang on the B-rep and are not deleted separately. The
  // tests using this fixture never call EndBrep, so the B-rep is deleted while still under
  // construction.
  ~OpenFace() { delete brep; }
  // Pass dimension 2 for a parameter curve on the plane. The caller must hand the line to the
  // maker or delete it.
  GxLine* Line(const GxVector3d& a, const GxVector3d& b, uint32_t dimension = 3) {
    GxLine* line = nullptr;
    EXPECT_EQ(GxLine::CreateFromPoints(context.get(), dimension, a, b, line), kGxSuccess);
    return line;
  }
};

// Kind 1 makes the maker read the end as a curve parameter and not as a point to be located.
GxEdgeEndSpec AtParameter(double t) {
  GxEdgeEndSpec spec;
  spec.m_uiKind = 1;
  spec.m_dParameter = t;
  return spec;
}

// Leaves m_uiKind at its default, under which the maker finds the parameter by locating the point
// on the curve.
GxEdgeEndSpec AtPoint(const GxVector3d& p) {
  GxEdgeEndSpec spec;
  spec.m_oPoint = p;
  return spec;
}

// Walks the states in order: nothing open, B-rep open, shell open, face open. In each it tries
// calls that need another state; makers answer null and the others kGxBadArgument. The normal
// sequence at the end succeeds, which shows the refusals left the state intact.
TEST(GxBrepMaker, OperatorsOutOfOrderAreRefusedAndChangeNothing) {
  ContextPtr context = gxtest::MakeContext();
  GxBrepMaker maker;
  maker.Init();
  EXPECT_EQ(maker.MakeRegion(1, nullptr), nullptr);
  EXPECT_EQ(maker.MakeVertex(GxVector3d{0, 0, 0}, 1e-6), nullptr);
  EXPECT_EQ(maker.EndBrep(), kGxBadArgument);
  GxBrep* brep = maker.MakeBrep(context.get(), 1e-4);
  ASSERT_NE(brep, nullptr);
  EXPECT_EQ(brep->GetTolerance(), 1e-4);
  // One maker builds one B-rep at a time, so a second is refused until EndBrep.
  EXPECT_EQ(maker.MakeBrep(context.get(), 1e-4), nullptr);
  EXPECT_EQ(maker.MakeFace(1), nullptr);
  EXPECT_EQ(maker.MakeLoop(), nullptr);
  EXPECT_EQ(maker.MakeEdge(1, nullptr, nullptr, nullptr), nullptr);
  EXPECT_EQ(maker.SetFaceSurface(nullptr, GxExtent2d()), kGxBadArgument);
  EXPECT_EQ(maker.SetEdgeCurve(nullptr, 0), kGxBadArgument);
  EXPECT_EQ(maker.SetEdgeInterval(AtParameter(0), AtParameter(1)), kGxBadArgument);
  EXPECT_EQ(maker.SetEdgeusePCurve(nullptr), kGxBadArgument);
  EXPECT_EQ(maker.EndLoop(), kGxBadArgument);
  EXPECT_EQ(maker.EndFace(), kGxBadArgument);
  EXPECT_EQ(maker.EndShell(), kGxBadArgument);
  EXPECT_EQ(maker.EndRegion(), kGxBadArgument);
  GxShell* outer = nullptr;
  GxShell* inner = nullptr;
  ASSERT_EQ(maker.MakeShells(&outer, &inner), kGxSuccess);
  EXPECT_EQ(maker.MakeShells(&outer, &inner), kGxBadArgument);
  // A refused MakeShells still writes its output, so the outer pointer must not be relied on after
  // the call.
  EXPECT_EQ(outer, nullptr);
  // An open shell keeps the B-rep open.
  EXPECT_EQ(maker.EndBrep(), kGxBadArgument);
  ASSERT_NE(maker.MakeFace(1), nullptr);
  // The shell cannot end while its face is open; the same call succeeds once EndFace has run.
  EXPECT_EQ(maker.EndShell(), kGxBadArgument);
  // A face that got no loop is closed without one.
  EXPECT_EQ(maker.EndFace(), kGxSuccess);
  EXPECT_EQ(maker.EndShell(), kGxSuccess);
  EXPECT_EQ(maker.EndBrep(), kGxSuccess);
  GxTA<GxFace*> faces;
  brep->GetFaceList()->GetChildrenAs(faces);
  // Fatal, because the lines below index the first face.
  ASSERT_EQ(faces.GetCount(), 1u);
  EXPECT_EQ(faces[0]->IsLoopless(), 1u);
  // Both uses went to the one shell of the infinite region.
  EXPECT_EQ(brep->GetInfiniteRegion()->GetChildCount(), 1u);
  EXPECT_EQ(faces[0]->GetFaceuse()->GetShell(), faces[0]->GetFaceuse()->GetMate()->GetShell());
  delete brep;
}

TEST(GxBrepMaker, ABrepEndedAtOnceHoldsOnlyItsInfiniteRegion) {
  ContextPtr context = gxtest::MakeContext();
  GxBrepMaker maker;
  maker.Init();
  GxBrep* brep = maker.MakeBrep(context.get(), 1e-6);
  EXPECT_EQ(maker.EndBrep(), kGxSuccess);
  // EndBrep makes the maker forget the B-rep without deleting it, so the pointer kept from
  // MakeBrep is what the caller must delete.
  EXPECT_EQ(maker.m_pBrep, nullptr);
  EXPECT_EQ(brep->GetChildCount(), 1u);
  EXPECT_EQ(brep->GetInfiniteRegion()->GetChildCount(), 0u);
  delete brep;
}

TEST(GxBrepMaker, EdgeCurvesAndIntervalsFollowTheirRules) {
  OpenFace f;
  ASSERT_NE(f.maker.MakeLoop(), nullptr);
  GxVertex* a = f.maker.MakeVertex(GxVector3d{0, 0, 0}, 1e-6);
  GxVertex* b = f.maker.MakeVertex(GxVector3d{4, 0, 0}, 1e-6);
  GxEdge* edge = f.maker.MakeEdge(1, nullptr, a, b);
  ASSERT_NE(edge, nullptr);
  // An existing edge without uses cannot take a further pair.
  GxEdge* bare = new (f.context.get()) GxEdge();
  EXPECT_EQ(f.maker.MakeEdge(1, bare, nullptr, nullptr), nullptr);
  delete bare;
  // Runs from x = -1 to x = 5 over parameters 0 to 1, so x = 0 lies at 1/6 and x = 4 at 5/6. The
  // curve reaches past both vertices on purpose: setting it gives the edge the full range 0 to 1,
  // not the part between the vertices.
  GxLine* line = f.Line(GxVector3d{-1, 0, 0}, GxVector3d{5, 0, 0});
  ASSERT_EQ(f.maker.SetEdgeCurve(line, 0), kGxSuccess);
  EXPECT_EQ(GxGetGeometryOwner(line), edge);
  EXPECT_EQ(edge->GetInterval().m_dMin, 0.0);
  EXPECT_EQ(edge->GetInterval().m_dMax, 1.0);
  GxLine* second = f.Line(GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0});
  // An edge that has a curve refuses another, and the refused line remains the test's to delete.
  EXPECT_EQ(f.maker.SetEdgeCurve(second, 0), kGxBadArgument);
  delete second;
  struct Row {
    const char* name;
    GxEdgeEndSpec start, end;
    GxStatus status;
    double t0, t1;
  };
  // The rows share one edge and their order matters: t0 and t1 are the interval after the row,
  // carried over when the row changes nothing. The second row sets 1/6 to 0.9, and the last two
  // must leave exactly that. The point 5e-5 off exceeds the B-rep's 1e-6 and is still found; the
  // one a whole unit off is not. Reversed parameters report success although nothing is set, so
  // the status alone does not tell that the interval changed.
  const Row rows[] = {
      {"points on the curve", AtPoint({0, 0, 0}), AtPoint({4, 0, 0}), kGxSuccess, 1.0 / 6, 5.0 / 6},
      {"a point just off, found at the wider tolerance", AtPoint({0, 5e-5, 0}), AtParameter(0.9), kGxSuccess,
       1.0 / 6, 0.9},
      {"parameters the wrong way round change nothing", AtParameter(0.8), AtParameter(0.2), kGxSuccess, 1.0 / 6,
       0.9},
      {"a point off the curve", AtPoint({0, 1, 0}), AtParameter(0.5), kGxBadArgument, 1.0 / 6, 0.9},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_EQ(f.maker.SetEdgeInterval(row.start, row.end), row.status);
    EXPECT_NEAR(edge->GetInterval().m_dMin, row.t0, 1e-9);
    EXPECT_NEAR(edge->GetInterval().m_dMax, row.t1, 1e-9);
  }
  // Only B-spline curves serve as parameter curves.
  GxHermiteCurve* hermite = new (f.context.get())
      GxHermiteCurve(GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, GxVector3d{4, 0, 0}, GxVector3d{1, 0, 0}, 2);
  GxEdgeuse* use = f.maker.m_pEdgeuse;
  // The refusal is reported as kGxOutOfMemory, not kGxBadArgument, and the edge use stays without
  // a curve, so the next call can still set one.
  EXPECT_EQ(f.maker.SetEdgeusePCurve(hermite), kGxOutOfMemory);
  EXPECT_EQ(use->GetParameterCurve(), nullptr);
  delete hermite;
  GxLine* pcurve = f.Line(GxVector3d{0, 0, 0}, GxVector3d{4, 0, 0}, 2);
  EXPECT_EQ(f.maker.SetEdgeusePCurve(pcurve), kGxSuccess);
  EXPECT_EQ(use->GetParameterCurve(), pcurve);
  GxLine* another = f.Line(GxVector3d{0, 0, 0}, GxVector3d{4, 0, 0}, 2);
  EXPECT_EQ(f.maker.SetEdgeusePCurve(another), kGxBadArgument);
  delete another;
}

TEST(GxBrepMaker, AnEdgeWithoutACurveGetsOneFromItsParameterCurve) {
  OpenFace f;
  ASSERT_NE(f.maker.MakeLoop(), nullptr);
  GxEdge* edge = f.maker.MakeEdge(1, nullptr, nullptr, nullptr);
  ASSERT_NE(edge, nullptr);
  GxLine* pcurve = f.Line(GxVector3d{0, 1, 0}, GxVector3d{3, 2, 0}, 2);
  // With 1 as second argument the curve is taken as a parameter curve: it goes to the current edge
  // use, and the maker derives the edge's 3D curve from it and the face's surface. Hence (0, 1) to
  // (3, 2) must give a curve from (0, 1, 0) to (3, 2, 0).
  ASSERT_EQ(f.maker.SetEdgeCurve(pcurve, 1), kGxSuccess);
  EXPECT_EQ(f.maker.m_pEdgeuse->GetParameterCurve(), pcurve);
  ASSERT_NE(edge->GetCurve(), nullptr);
  EXPECT_EQ(GxGetGeometryOwner(edge->GetCurve()), edge);
  // The surface's owner is back once the curve is made.
  EXPECT_EQ(GxGetGeometryOwner(f.plane), f.face);
  GxVector3d p0, p1;
  EXPECT_EQ(edge->GetCurve()->EvaluatePoint(edge->GetInterval().m_dMin, &p0), kGxSuccess);
  EXPECT_EQ(edge->GetCurve()->EvaluatePoint(edge->GetInterval().m_dMax, &p1), kGxSuccess);
  EXPECT_LT((p0 - GxVector3d{0, 1, 0}).Length(), 1e-6);
  EXPECT_LT((p1 - GxVector3d{3, 2, 0}).Length(), 1e-6);
  // A curve that is not a B-spline is refused and the edge keeps its own.
  GxCurve* kept = edge->GetCurve();
  GxHermiteCurve* hermite = new (f.context.get())
      GxHermiteCurve(GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, GxVector3d{4, 0, 0}, GxVector3d{1, 0, 0}, 2);
  EXPECT_EQ(f.maker.SetEdgeCurve(hermite, 1), kGxOutOfMemory);
  // The refusal is not without effect: the edge use no longer has the earlier parameter curve,
  // while the edge keeps the 3D curve derived from it.
  EXPECT_EQ(f.maker.m_pEdgeuse->GetParameterCurve(), nullptr);
  EXPECT_EQ(edge->GetCurve(), kept);
  delete hermite;
}

TEST(GxBrepMaker, ALoopOfOneClosedEdgeGetsOneVertexAtTheCurveStart) {
  // Both edge senses must give the same vertex and interval.
  for (uint32_t sense : {1u, 2u}) {
    SCOPED_TRACE(sense);
    OpenFace f;
    ASSERT_NE(f.maker.MakeLoop(), nullptr);
    GxEdge* edge = f.maker.MakeEdge(sense, nullptr, nullptr, nullptr);
    ASSERT_NE(edge, nullptr);
    // Centre (2, 2, 0) plus radius 1 along x puts the start, and so the expected vertex, at (3, 2,
    // 0).
    GxCircle* circle = new (f.context.get())
        GxCircle(GxVector3d{2, 2, 0}, GxVector3d{1, 0, 0}, GxVector3d{0, 1, 0}, GxExtent1d{0, 360}, 1.0, 3);
    ASSERT_EQ(f.maker.SetEdgeCurve(circle, 0), kGxSuccess);
    GxExtent1d natural;
    circle->GetNaturalInterval(&natural);
    // Both ends at one point of a closed curve: the whole curve.
    ASSERT_EQ(f.maker.SetEdgeInterval(AtPoint({3, 2, 0}), AtPoint({3, 2, 0})), kGxSuccess);
    EXPECT_NEAR(edge->GetInterval().m_dMin, natural.m_dMin, 1e-9);
    EXPECT_NEAR(edge->GetInterval().m_dMax, natural.m_dMax, 1e-9);
    // No vertices were given to MakeEdge, so ending the loop has to supply the one that closes it.
    ASSERT_EQ(f.maker.EndLoop(), kGxSuccess);
    EXPECT_EQ(f.maker.EndFace(), kGxSuccess);
    GxTA<GxVertex*> vertices;
    f.brep->GetVertexList()->GetChildrenAs(vertices);
    ASSERT_EQ(vertices.GetCount(), 1u);
    // One use from each side of the face.
    EXPECT_EQ(vertices[0]->GetChildCount(), 2u);
    EXPECT_LT((vertices[0]->GetPoint() - GxVector3d{3, 2, 0}).Length(), 1e-9);
    // Both ends of the closed edge are this vertex, so the other vertex is itself.
    EXPECT_EQ(edge->GetOtherVertex(vertices[0]), vertices[0]);
    EXPECT_EQ(f.face->IsLoopless(), 0u);
  }
}

TEST(GxBrepMaker, AVertexLoopHoldsOneVertexUsedFromBothSides) {
  OpenFace f;
  GxLoop* loop = f.maker.MakeVertexLoop(GxVector3d{1, 1, 0});
  ASSERT_NE(loop, nullptr);
  // The vertex loop is complete at once and leaves no loop open, which is why EndFace below
  // succeeds without EndLoop.
  EXPECT_EQ(f.maker.m_pLoop, nullptr);
  GxLoopuse* use = loop->GetLoopuse();
  EXPECT_TRUE(use->IsVertexLoop());
  EXPECT_TRUE(use->GetMate()->IsVertexLoop());
  GxTA<GxEdgeuse*> edgeuses;
  use->GetEdgeuses(edgeuses);
  EXPECT_EQ(edgeuses.GetCount(), 0u);
  GxTA<GxEdge*> edges;
  use->GetEdges(edges);
  EXPECT_EQ(edges.GetCount(), 0u);
  GxTA<GxVertex*> vertices;
  use->GetVertices(vertices);
  ASSERT_EQ(vertices.GetCount(), 1u);
  EXPECT_EQ(vertices[0]->GetChildCount(), 2u);
  GxTA<GxVertexuse*> vertexuses;
  use->GetVertexuses(vertexuses);
  ASSERT_EQ(vertexuses.GetCount(), 1u);
  EXPECT_EQ(vertexuses[0]->GetLoopuse(), use);
  // The vertex use has no edge use to go through; it reaches its face use by way of the loop use.
  EXPECT_EQ(vertexuses[0]->GetFaceuse(), f.face->GetFaceuse());
  EXPECT_EQ(f.maker.EndFace(), kGxSuccess);
  EXPECT_EQ(f.face->IsLoopless(), 0u);
}

}  // namespace

namespace {

// Stops the construction of a one-edge loop after the given number of
// steps; the B-rep is then deleted with whatever it holds.
TEST(GxBrepMaker, AConstructionStoppedAtAnyStepIsDeletedWhole) {
  // There are six steps, so stop = 0 leaves just the open face and stop = 6 runs them all. Each
  // step runs if its index is below stop: with stop = 3 the loop, the edge and its curve exist,
  // but the loop is never ended.
  for (int stop = 0; stop <= 6; ++stop) {
    SCOPED_TRACE(stop);
    OpenFace f;
    int step = 0;
    if (step++ < stop) {
      ASSERT_NE(f.maker.MakeLoop(), nullptr);
    }
    if (step++ < stop) {
      ASSERT_NE(f.maker.MakeEdge(1, nullptr, nullptr, nullptr), nullptr);
    }
    if (step++ < stop) {
      GxCircle* circle = new (f.context.get())
          GxCircle(GxVector3d{2, 2, 0}, GxVector3d{1, 0, 0}, GxVector3d{0, 1, 0}, GxExtent1d{0, 360}, 1.0, 3);
      ASSERT_EQ(f.maker.SetEdgeCurve(circle, 0), kGxSuccess);
    }
    if (step++ < stop) {
      // The straight parameter curve does not follow the circle, and EndLoop still accepts the
      // edge.
      ASSERT_EQ(f.maker.SetEdgeusePCurve(f.Line({0, 0, 0}, {1, 0, 0}, 2)), kGxSuccess);
    }
    if (step++ < stop) {
      ASSERT_EQ(f.maker.EndLoop(), kGxSuccess);
    }
    if (step++ < stop) {
      ASSERT_EQ(f.maker.EndFace(), kGxSuccess);
    }
    // The fixture deletes the B-rep; the leak check sees what is left.
  }
}

TEST(GxBrepMaker, AFaceWhoseGeometryChangesIsNoLongerLooplessAndDropsItsTrimmedEntry) {
  OpenFace f;
  // Ending the face without a loop is what marks it loopless, the state the notification must
  // clear.
  ASSERT_EQ(f.maker.EndFace(), kGxSuccess);
  ASSERT_EQ(f.face->IsLoopless(), 1u);
  // A plain object stands in for the trimmed surface, since the test needs just an entry under the
  // key, the face's surface pointer. Finding it first proves that the later null comes from
  // removal.
  GxGlobalCache::Insert(kGxCacheKindTrimmedSurface, f.plane, new (f.context.get()) GxObject());
  ASSERT_NE(GxGlobalCache::Find(kGxCacheKindTrimmedSurface, f.plane), nullptr);
  // The face is told of a change to itself; nothing in its geometry is altered here, so the event
  // alone must clear the flag and drop the entry.
  f.face->Notify(kGxEventAboutToChange, f.face, nullptr);
  EXPECT_EQ(f.face->IsLoopless(), 0u);
  EXPECT_EQ(GxGlobalCache::Find(kGxCacheKindTrimmedSurface, f.plane), nullptr);
}

}  // namespace
