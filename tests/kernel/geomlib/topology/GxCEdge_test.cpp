#include "geomlib/topology/GxCEdge.h"

#include <gtest/gtest.h>

#include <memory>

#include "GxTestBreps.h"
#include "geomlib/base/GxContext.h"
#include "geomlib/curves/GxLine.h"
#include "geomlib/surfaces/GxPlane.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxBrepMaker.h"
#include "geomlib/topology/GxCFace.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxFace.h"

namespace {

using gxtest::ContextPtr;

// A face on z = 0 whose loop runs along the x axis and back: three edges
// on one unbounded line. Through the operators the line's second and third
// edges join a compound edge; as split pieces they only point at it.
struct LineLoop {
  ContextPtr context = gxtest::MakeContext();
  GxBrep* brep = nullptr;
  GxLine* line = nullptr;
  GxEdge* edges[3] = {};

  explicit LineLoop(bool throughOperators) {
    GxBrepMaker maker;
    maker.Init();
    brep = maker.MakeBrep(context.get(), 1e-6);
    EXPECT_EQ(maker.MakeShells(nullptr, nullptr), kGxSuccess);
    EXPECT_NE(maker.MakeFace(1), nullptr);
    const GxExtent2d box(-1, -1, 3, 1);
    auto* plane = new (context.get()) GxPlane(GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, GxVector3d{0, 1, 0}, 1, 1, box);
    EXPECT_EQ(plane->BuildBSplineData(), kGxSuccess);
    EXPECT_EQ(maker.SetFaceSurface(plane, box), kGxSuccess);
    EXPECT_NE(maker.MakeLoop(), nullptr);
    GxVertex* v[3];
    for (int i = 0; i < 3; ++i) v[i] = maker.MakeVertex(GxVector3d{static_cast<double>(i), 0, 0}, 1e-6);
    line = new (context.get()) GxLine(GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, 3, false);
    const int ends[3][2] = {{0, 1}, {1, 2}, {2, 0}};
    for (int i = 0; i < 3; ++i) {
      edges[i] = maker.MakeEdge(i < 2 ? 1 : 2, nullptr, v[ends[i][0]], v[ends[i][1]]);
      if (i == 0 || throughOperators) {
        EXPECT_EQ(maker.SetEdgeCurve(line, 0), kGxSuccess);
      } else {
        edges[i]->SetCurve(line);
      }
    }
    EXPECT_EQ(maker.EndLoop(), kGxSuccess);
    EXPECT_EQ(maker.EndFace(), kGxSuccess);
    EXPECT_EQ(maker.EndShell(), kGxSuccess);
    EXPECT_EQ(maker.EndBrep(), kGxSuccess);
  }
  ~LineLoop() { delete brep; }
  GxCEdge* Compound() const {
    GxObject* owner = GxGetGeometryOwner(line);
    return owner != nullptr && owner->IsKindOf(kGxClassCEdge) ? static_cast<GxCEdge*>(owner) : nullptr;
  }
  // The intervals and tolerances of the three members.
  void SetMembers() {
    const double intervals[3][2] = {{0, 1}, {0.5, 2}, {-1, 0.2}};
    const double tolerances[3] = {1e-6, 1e-5, 1e-7};
    for (int i = 0; i < 3; ++i) {
      edges[i]->SetInterval(GxExtent1d{intervals[i][0], intervals[i][1]});
      edges[i]->SetToleranceValue(tolerances[i]);
    }
  }
};

TEST(GxCEdge, EdgesMadeOnOneCurveShareItThroughOneCompound) {
  LineLoop f(true);
  GxCEdge* cedge = f.Compound();
  ASSERT_NE(cedge, nullptr);
  EXPECT_EQ(f.brep->GetCEdgeList()->GetChildCount(), 1u);
  EXPECT_EQ(cedge->GetCurve(), f.line);
  EXPECT_EQ(cedge->GetShell(), nullptr);
  GxTA<GxEdge*> members;
  cedge->GetEdges(members);
  ASSERT_EQ(members.GetCount(), 3u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(members[static_cast<uint32_t>(i)], f.edges[i]);
  GxBrep::GetEdgesOfCurve(f.line, members);
  EXPECT_EQ(members.GetCount(), 3u);
  GxTA<GxCurve*> curves;
  f.brep->GetCurves(curves);
  ASSERT_EQ(curves.GetCount(), 1u);
  EXPECT_EQ(curves[0], f.line);
  // Refusals change nothing.
  GxLine* other = new (f.context.get()) GxLine(GxVector3d{0, 1, 0}, GxVector3d{1, 0, 0}, 3, false);
  GxEdge* stranger = new (f.context.get()) GxEdge();
  stranger->SetCurve(other);
  EXPECT_EQ(cedge->AddEdge(nullptr), kGxBadArgument);
  EXPECT_EQ(cedge->AddEdge(f.edges[1]), kGxBadArgument);
  EXPECT_EQ(cedge->AddEdge(stranger), kGxBadArgument);
  EXPECT_EQ(cedge->RemoveEdge(stranger), kGxBadArgument);
  EXPECT_EQ(cedge->RemoveEdge(nullptr), kGxBadArgument);
  EXPECT_EQ(cedge->GetEdgeCount(), 3u);
  stranger->SetCurve(nullptr);
  delete stranger;
  delete other;
}

TEST(GxCEdge, RemovingAMemberRecomputesTheCompoundFromTheRest) {
  LineLoop f(true);
  f.SetMembers();
  GxCEdge* cedge = f.Compound();
  ASSERT_NE(cedge, nullptr);
  EXPECT_EQ(cedge->RemoveEdge(f.edges[1]), kGxSuccess);
  EXPECT_EQ(cedge->GetEdgeCount(), 2u);
  EXPECT_EQ(cedge->GetInterval().m_dMin, -1.0);
  EXPECT_EQ(cedge->GetInterval().m_dMax, 1.0);
  EXPECT_EQ(cedge->GetTolerance(), 1e-6);
  EXPECT_EQ(GxGetGeometryOwner(f.line), cedge);
  // A second removal of the same edge is refused.
  EXPECT_EQ(cedge->RemoveEdge(f.edges[1]), kGxBadArgument);
  EXPECT_EQ(cedge->GetEdgeCount(), 2u);
  // The removed edge no longer lies on the compound's curve for the B-rep;
  // it is given back a curve of its own so that it goes with the B-rep.
  f.edges[1]->SetCurve(new (f.context.get()) GxLine(GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, 3, false));
  GxSetGeometryOwner(f.edges[1]->GetCurve(), f.edges[1]);
}

TEST(GxCEdge, TheLastMemberTakesBackTheCurve) {
  for (uint32_t drop : {1u, 0u}) {
    SCOPED_TRACE(drop);
    LineLoop f(true);
    f.SetMembers();
    GxCEdge* cedge = f.Compound();
    ASSERT_NE(cedge, nullptr);
    f.brep->SetDropSingleCEntity(drop);
    ASSERT_EQ(cedge->RemoveEdge(f.edges[1]), kGxSuccess);
    // The removed edge takes a curve of its own, as an edit would give it.
    f.edges[1]->SetCurve(new (f.context.get()) GxLine(GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, 3, false));
    GxSetGeometryOwner(f.edges[1]->GetCurve(), f.edges[1]);
    EXPECT_EQ(cedge->RemoveEdge(f.edges[0]), kGxSuccess);
    EXPECT_EQ(GxGetGeometryOwner(f.line), f.edges[2]);
    f.edges[0]->SetCurve(new (f.context.get()) GxLine(GxVector3d{0, 0, 0}, GxVector3d{1, 0, 0}, 3, false));
    GxSetGeometryOwner(f.edges[0]->GetCurve(), f.edges[0]);
    if (drop != 0) {
      // The compound is gone from the B-rep.
      EXPECT_EQ(f.brep->GetCEdgeList()->GetChildCount(), 0u);
    } else {
      // It may not go now: it keeps neither the curve nor a member and goes
      // with its B-rep.
      EXPECT_EQ(f.brep->GetCEdgeList()->GetChildCount(), 1u);
      EXPECT_EQ(cedge->GetEdgeCount(), 0u);
      EXPECT_EQ(cedge->GetCurve(), nullptr);
      EXPECT_EQ(f.brep->RemoveCEdge(cedge), kGxBadArgument);
    }
    GxTA<GxEdge*> edges;
    GxBrep::GetEdgesOfCurve(f.line, edges);
    ASSERT_EQ(edges.GetCount(), 1u);
    EXPECT_EQ(edges[0], f.edges[2]);
  }
}

TEST(GxCEdge, SplitPiecesJoinACompoundOnlyWhileTheBrepKeepsThem) {
  LineLoop f(false);
  EXPECT_EQ(f.Compound(), nullptr);
  f.brep->Notify(kGxEventSplit, f.edges[0], f.edges[1]);
  EXPECT_EQ(f.brep->GetCEdgeList()->GetChildCount(), 0u);
  f.brep->SetKeepCEntities(1);
  f.brep->Notify(kGxEventSplit, f.edges[0], f.edges[1]);
  GxCEdge* cedge = f.Compound();
  ASSERT_NE(cedge, nullptr);
  f.brep->Notify(kGxEventSplit, f.edges[0], f.edges[2]);
  EXPECT_EQ(f.brep->GetCEdgeList()->GetChildCount(), 1u);
  EXPECT_EQ(cedge->GetEdgeCount(), 3u);
  // A copy gives every edge a curve of its own and keeps no compound.
  GxBrep* copy = new (f.context.get()) GxBrep(*f.brep);
  EXPECT_EQ(copy->GetCopyStatus(), kGxSuccess);
  EXPECT_EQ(copy->GetCEdgeList()->GetChildCount(), 0u);
  GxTA<GxCurve*> curves;
  copy->GetCurves(curves);
  EXPECT_EQ(curves.GetCount(), 3u);
  delete copy;
}

TEST(GxCFace, FacesOnOneSurfaceShareItThroughOneCompound) {
  ContextPtr context = gxtest::MakeContext();
  const std::vector<GxVector3d> p = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {2, 1, 0}, {1, 1, 0}, {0, 1, 0}};
  const std::vector<gxtest::PolyFace> faces = {{{{0, 1, 4, 5}}}, {{{1, 2, 3, 4}}}};
  gxtest::BuiltBrep built = gxtest::BuildPolyhedron(context.get(), p, faces, false, true);
  ASSERT_EQ(built.status, kGxSuccess);
  GxTA<GxFace*> members;
  built.brep->GetFaceList()->GetChildrenAs(members);
  ASSERT_EQ(members.GetCount(), 2u);
  GxSurface* surface = members[0]->GetSurface();
  ASSERT_EQ(members[1]->GetSurface(), surface);
  GxObject* owner = GxGetGeometryOwner(surface);
  ASSERT_TRUE(owner != nullptr && owner->IsKindOf(kGxClassCFace));
  auto* cface = static_cast<GxCFace*>(owner);
  EXPECT_EQ(built.brep->GetCFaceList()->GetChildCount(), 1u);
  GxTA<GxFace*> got;
  cface->GetFaces(got);
  ASSERT_EQ(got.GetCount(), 2u);
  EXPECT_EQ(got[0], members[0]);
  EXPECT_EQ(got[1], members[1]);
  EXPECT_EQ(cface->GetParameterBox().UMin(), 0.0);
  EXPECT_EQ(cface->GetParameterBox().UMax(), 2.0);
  EXPECT_EQ(cface->GetBrep(), built.brep);
  EXPECT_EQ(cface->GetShell(), nullptr);
  // The edge the two faces share is listed once.
  GxTA<GxEdge*> edges;
  cface->GetEdges(edges);
  EXPECT_EQ(edges.GetCount(), 7u);
  GxTA<GxVertex*> vertices;
  cface->GetVertices(vertices);
  EXPECT_EQ(vertices.GetCount(), 6u);
  GxTA<GxLoopuse*> loopuses;
  cface->GetLoopuses(loopuses);
  EXPECT_EQ(loopuses.GetCount(), 2u);
  GxBrep::GetFacesOfSurface(surface, got);
  EXPECT_EQ(got.GetCount(), 2u);
  GxTA<GxSurface*> surfaces;
  built.brep->GetSurfaces(surfaces);
  ASSERT_EQ(surfaces.GetCount(), 1u);
  EXPECT_EQ(surfaces[0], surface);
  // A face twice, or a face on another surface, is refused.
  EXPECT_EQ(cface->AddFace(members[1]), kGxBadArgument);
  EXPECT_EQ(cface->AddFace(nullptr), kGxBadArgument);
  GxFace* stranger = new (context.get()) GxFace();
  auto* plane = new (context.get()) GxPlane(GxVector3d{0, 0, 1}, GxVector3d{0, 0, 1});
  stranger->SetSurface(plane);
  EXPECT_EQ(cface->AddFace(stranger), kGxBadArgument);
  EXPECT_EQ(cface->GetFaceCount(), 2u);
  delete stranger;
  delete plane;
  // The B-rep's teardown deletes the shared surface once.
  delete built.brep;
}

}  // namespace
