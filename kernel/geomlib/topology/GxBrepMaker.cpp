/*
 * Builds a boundary model in which a face, a loop and an edge each get a pair of uses, one per
 * side of the face, with the second side mirroring the first. Each Make step hangs its new objects
 * under whatever the record's pointers name and then moves those pointers on, so the next call
 * depends on the one before. MakeEdge threads both sides into rings running in opposite
 * directions, and may leave corners without a vertex. EndLoop fills those corners and checks the
 * mirroring before it lets go of the loop. Curves and surfaces have one registered owner, so
 * geometry used twice goes through a compound object.
 */
#include "geomlib/topology/GxBrepMaker.h"

#include <cmath>
#include <initializer_list>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxCEdge.h"
#include "geomlib/topology/GxCFace.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxGeometryOwnerGuard.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxRegion.h"
#include "geomlib/topology/GxShell.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

// Assigning a freshly built record sets the pointers back to null. Nothing is deleted, so a B-rep
// that was still open remains with whoever holds its pointer.
void GxBrepMaker::Init() { *this = GxBrepMaker(); }

GxBrep* GxBrepMaker::MakeBrep(GxContext* context, double tolerance) {
  if (m_pBrep != nullptr) return nullptr;
  GxBrep* brep = new (context) GxBrep();
  if (brep == nullptr) return nullptr;
  // A constructor cannot return a status, so its outcome is read here. The record is not touched
  // until the check has passed, and a failed B-rep leaves it ready for another attempt.
  if (brep->GetCopyStatus() != kGxSuccess) {
    delete brep;
    return nullptr;
  }
  brep->SetTolerance(tolerance);
  m_pBrep = brep;
  return brep;
}

GxRegion* GxBrepMaker::MakeRegion(uint32_t solid, GxRegion* outer) {
  if (m_pBrep == nullptr || m_pRegion != nullptr) return nullptr;
  GxRegion* region = new (m_pBrep->GetContext()) GxRegion();
  if (region == nullptr) return nullptr;
  // The flag is inverted: solid 0 gives void 1, and any nonzero value gives void 0.
  region->SetVoid(solid == 0 ? 1 : 0);
  m_pBrep->AddChild(region);
  m_pRegion = region;
  // A null outer region is accepted here, because MakeShells replaces it with the infinite region.
  m_pOuterRegion = outer;
  return region;
}

GxStatus GxBrepMaker::MakeShells(GxShell** outer, GxShell** inner) {
  // The outputs are cleared before any check, so a refused call leaves null in them and not an old
  // pointer.
  if (outer != nullptr) *outer = nullptr;
  if (inner != nullptr) *inner = nullptr;
  if (m_pBrep == nullptr || m_pOuterShell != nullptr) return kGxBadArgument;
  GxShell* shell = new (m_pBrep->GetContext()) GxShell();
  if (shell == nullptr) return kGxOutOfMemory;
  shell->SetChildKind(kGxClassFaceuse);
  if (m_pOuterRegion == nullptr) m_pOuterRegion = m_pBrep->GetInfiniteRegion();
  if (m_pOuterRegion == nullptr) {
    // The shell has no parent yet, so it must be deleted here. Once AddChild has run it belongs to
    // the structure and is no longer deleted by hand.
    delete shell;
    return kGxBadArgument;
  }
  m_pOuterRegion->AddChild(shell);
  m_pOuterShell = shell;
  if (outer != nullptr) *outer = shell;
  m_pInnerShell = nullptr;
  if (m_pRegion != nullptr) {
    GxShell* second = new (m_pBrep->GetContext()) GxShell();
    if (second == nullptr) return kGxOutOfMemory;
    second->SetChildKind(kGxClassFaceuse);
    m_pRegion->AddChild(second);
    m_pInnerShell = second;
    if (inner != nullptr) *inner = second;
  }
  return kGxSuccess;
}

GxFace* GxBrepMaker::MakeFace(uint32_t side) {
  if (m_pBrep == nullptr || m_pOuterShell == nullptr) return nullptr;
  GxContext* context = m_pBrep->GetContext();
  GxFace* face = new (context) GxFace();
  GxFaceuse* first = new (context) GxFaceuse();
  GxFaceuse* second = new (context) GxFaceuse();
  // The three objects are allocated before any is linked, so a failure can be undone with plain
  // deletes, which ignore null. Linking earlier would leave the face list or a shell pointing at
  // freed memory.
  if (face == nullptr || first == nullptr || second == nullptr) {
    delete face;
    delete first;
    delete second;
    return nullptr;
  }
  face->SetTolerance(m_pBrep->GetTolerance());
  m_pBrep->GetFaceList()->AddChild(face);
  first->SetFace(face);
  first->SetSide(1);
  first->SetMate(second);
  second->SetFace(face);
  second->SetSide(2);
  second->SetMate(first);
  // The face records only its first use. The second is reached through GetMate, which is how
  // MakeLoop finds both sides.
  face->SetFaceuse(first);
  // With an inner shell and side 1, use 1 goes to the outer shell and use 2 to the inner; any
  // other side swaps them. Without an inner shell both uses land in the outer shell, and side only
  // decides the order in which they are added.
  GxShell* other = m_pInnerShell != nullptr ? m_pInnerShell : m_pOuterShell;
  if (side == 1) {
    m_pOuterShell->AddChild(first);
    other->AddChild(second);
  } else {
    other->AddChild(first);
    m_pOuterShell->AddChild(second);
  }
  m_pFace = face;
  return face;
}

GxStatus GxBrepMaker::SetFaceSurface(GxSurface* surface, const GxExtent2d& box) {
  if (m_pBrep == nullptr || m_pFace == nullptr || surface == nullptr) return kGxBadArgument;
  m_pFace->SetSurface(surface);
  // The box first, so that a compound the face joins spans it.
  m_pFace->SetParameterBox(box);
  // The registered owner decides the case. A compound takes the face as a further member, and a
  // different face is joined with this one in a new compound. Otherwise, as when the surface has
  // no owner or this face owns it already, the face is registered as owner.
  GxObject* owner = GxGetGeometryOwner(surface);
  if (owner != nullptr && owner->IsKindOf(kGxClassCFace)) {
    static_cast<GxCFace*>(owner)->AddFace(m_pFace);
  } else if (owner != nullptr && owner != m_pFace && owner->IsKindOf(kGxClassFace)) {
    GxCFace* cface = new (m_pBrep->GetContext()) GxCFace(static_cast<GxFace*>(owner), m_pFace);
    if (cface == nullptr) return kGxOutOfMemory;
    m_pBrep->GetCFaceList()->AddChild(cface);
  } else {
    GxSetGeometryOwner(surface, m_pFace);
  }
  return kGxSuccess;
}

GxLoop* GxBrepMaker::MakeLoop() {
  if (m_pBrep == nullptr || m_pFace == nullptr || m_pFace->GetFaceuse() == nullptr ||
      m_pFace->GetFaceuse()->GetMate() == nullptr)
    return nullptr;
  GxContext* context = m_pBrep->GetContext();
  GxLoop* loop = new (context) GxLoop();
  GxLoopuse* first = new (context) GxLoopuse();
  GxLoopuse* second = new (context) GxLoopuse();
  if (loop == nullptr || first == nullptr || second == nullptr) {
    delete loop;
    delete first;
    delete second;
    return nullptr;
  }
  // The last edge of an earlier loop must be forgotten, or the first MakeEdge here would splice
  // its uses into that loop's rings.
  m_pEdge = nullptr;
  m_pEdgeuse = nullptr;
  first->SetLoop(loop);
  second->SetLoop(loop);
  first->SetMate(second);
  second->SetMate(first);
  loop->SetLoopuse(first);
  m_pFace->GetFaceuse()->AddChild(first);
  m_pFace->GetFaceuse()->GetMate()->AddChild(second);
  // The count is read after the loop-use was added, so it includes this loop: a count of 1 gives
  // rank 1, while 2, 3 and so on give rank 2. Reading it before AddChild would give the first loop
  // rank 2.
  const uint32_t rank = m_pFace->GetFaceuse()->GetChildCount() == 1 ? 1 : 2;
  first->SetRank(rank);
  second->SetRank(rank);
  m_pLoop = loop;
  return loop;
}

GxLoop* GxBrepMaker::MakeVertexLoop(const GxVector3d& point) {
  GxLoop* loop = MakeLoop();
  if (loop == nullptr) return nullptr;
  // The loop counts as finished from here on, so no EndLoop follows, MakeEdge cannot add to it,
  // and EndFace is not blocked by it.
  m_pLoop = nullptr;
  m_pEdge = nullptr;
  m_pEdgeuse = nullptr;
  GxContext* context = m_pBrep->GetContext();
  GxVertex* vertex = MakeVertex(point, m_pBrep->GetTolerance());
  if (vertex == nullptr) return nullptr;
  // Each side gets its own vertex-use, and both hang on the same vertex.
  GxLoopuse* uses[2] = {loop->GetLoopuse(), loop->GetLoopuse()->GetMate()};
  for (GxLoopuse* use : uses) {
    GxVertexuse* vertexuse = new (context) GxVertexuse();
    if (vertexuse == nullptr) return nullptr;
    vertexuse->SetParent(kGxClassLoopuse, use);
    vertex->AddChild(vertexuse);
    // The content kind tells readers that the first element is a vertex-use and not an edge-use.
    use->SetContentKind(kGxClassVertexuse);
    use->SetFirstElement(vertexuse);
  }
  return loop;
}

// The vertex joins the B-rep's list but is not kept in the record. It reaches a loop only when the
// caller passes it to MakeEdge, or when MakeVertexLoop or EndLoop attaches it.
GxVertex* GxBrepMaker::MakeVertex(const GxVector3d& point, double tolerance) {
  if (m_pBrep == nullptr) return nullptr;
  GxVertex* vertex = new (m_pBrep->GetContext()) GxVertex();
  if (vertex == nullptr) return nullptr;
  vertex->SetPoint(point);
  vertex->SetTolerance(tolerance, false);
  m_pBrep->GetVertexList()->AddChild(vertex);
  return vertex;
}

GxEdge* GxBrepMaker::MakeEdge(uint32_t sense, GxEdge* existing, GxVertex* start, GxVertex* end) {
  if (m_pBrep == nullptr || m_pLoop == nullptr || m_pLoop->GetLoopuse() == nullptr ||
      m_pLoop->GetLoopuse()->GetMate() == nullptr)
    return nullptr;
  // An existing edge must already have a use, because the vertices of the new pair are taken from
  // it.
  GxEdgeuse* first = existing != nullptr ? existing->GetFirstEdgeuse() : nullptr;
  if (existing != nullptr && first == nullptr) return nullptr;
  GxContext* context = m_pBrep->GetContext();
  GxEdgeuse* e = new (context) GxEdgeuse();
  GxEdgeuse* m = new (context) GxEdgeuse();
  GxVertexuse* se = new (context) GxVertexuse();
  GxVertexuse* sm = new (context) GxVertexuse();
  GxEdge* edge = existing != nullptr ? existing : new (context) GxEdge();
  if (e == nullptr || m == nullptr || se == nullptr || sm == nullptr || edge == nullptr) {
    delete e;
    delete m;
    delete se;
    delete sm;
    // Only an edge made in this call is deleted; an existing one belongs to the B-rep and must
    // survive the failure.
    if (edge != existing) delete edge;
    return nullptr;
  }
  if (existing == nullptr) {
    edge->SetToleranceValue(m_pBrep->GetTolerance());
    m_pBrep->GetEdgeList()->AddChild(edge);
  }
  GxLoopuse* side1 = m_pLoop->GetLoopuse();
  GxLoopuse* side2 = side1->GetMate();
  e->SetParent(kGxClassLoopuse, side1);
  m->SetParent(kGxClassLoopuse, side2);
  se->SetParent(kGxClassEdgeuse, e);
  sm->SetParent(kGxClassEdgeuse, m);
  e->SetStart(se);
  m->SetStart(sm);
  // The two uses run in opposite directions: sense 1 gives e 1 and m 2, any other value gives e 2
  // and m 1.
  e->SetSense(sense == 1 ? 1 : 2);
  m->SetSense(sense == 1 ? 2 : 1);
  // Each side is a ring, so any element can serve as the entry; the loop-uses are simply moved to
  // the newest pair.
  side1->SetFirstElement(e);
  side2->SetFirstElement(m);
  GxEdgeuse* previous = m_pEdge != nullptr ? m_pEdgeuse : nullptr;
  GxEdgeuse* previousMate = previous != nullptr ? previous->GetSideRecord() : nullptr;
  // With A and B in the ring and B the last edge, A-B-A becomes A-B-E-A. The new use copies its
  // neighbour's links before they are overwritten; changing the order would lose the way to A.
  if (previous != nullptr && previousMate != nullptr) {
    // E after P in the side-1 cycle, M before P's mate in the mirrored one.
    e->SetPreviousInLoop(previous);
    e->SetNextInLoop(previous->GetNextInLoop());
    previous->GetNextInLoop()->SetPreviousInLoop(e);
    previous->SetNextInLoop(e);
    // The mirrored ring B'-A'-B' becomes E'-B'-A'-E', so the mate of the use before E follows the
    // mate of E. EndLoop tests exactly this relation.
    m->SetNextInLoop(previousMate);
    m->SetPreviousInLoop(previousMate->GetPreviousInLoop());
    previousMate->GetPreviousInLoop()->SetNextInLoop(m);
    previousMate->SetPreviousInLoop(m);
  } else {
    // The first edge of a loop points to itself on both sides. A closed ring of one lets the next
    // splice work without null checks.
    e->SetNextInLoop(e);
    e->SetPreviousInLoop(e);
    m->SetNextInLoop(m);
    m->SetPreviousInLoop(m);
  }
  if (first != nullptr) {
    GxVertex* firstStart = first->GetStart() != nullptr ? first->GetStart()->GetVertex() : nullptr;
    GxEdgeuse* firstMate = first->GetSideRecord();
    GxVertex* firstEnd =
        firstMate != nullptr && firstMate->GetStart() != nullptr ? firstMate->GetStart()->GetVertex() : nullptr;
    // Take an edge from V0 to V1 whose first use has sense 1, so that use starts at V0 and its
    // mate at V1. A new use of sense 2 differs and starts at V1, its mate at V0; with sense 1 the
    // vertices stay as they are. The start and end arguments are not consulted for an existing
    // edge.
    const bool differs = e->GetSense() != first->GetSense();
    edge->InsertEdgeusePair(e, m, firstMate);
    GxVertex* forE = differs ? firstEnd : firstStart;
    GxVertex* forM = differs ? firstStart : firstEnd;
    if (forE != nullptr) forE->AddChild(se);
    if (forM != nullptr) forM->AddChild(sm);
  } else {
    // Start belongs to e, so it is the start in loop direction. With sense 2 that is the far end
    // of the curve's interval. A null vertex is allowed and leaves the corner for EndLoop to fill.
    if (start != nullptr) start->AddChild(se);
    if (end != nullptr) end->AddChild(sm);
    // A new edge lists its use of sense 1 first.
    edge->AddChild(e->GetSense() == 1 ? e : m);
    edge->AddChild(e->GetSense() == 1 ? m : e);
  }
  m_pEdge = edge;
  m_pEdgeuse = e;
  return edge;
}

namespace {

// The face of the edge-use's loop-use.
GxFace* stFaceOf(const GxEdgeuse* use) {
  GxLoopuse* loopuse = use != nullptr ? use->GetLoopuse() : nullptr;
  GxFaceuse* faceuse = loopuse != nullptr ? loopuse->GetFaceuse() : nullptr;
  return faceuse != nullptr ? faceuse->GetFace() : nullptr;
}

}  // namespace

GxStatus GxBrepMaker::SetEdgeCurve(GxCurve* curve, uint32_t flag) {
  if (m_pBrep == nullptr || m_pEdge == nullptr || m_pEdgeuse == nullptr || curve == nullptr) return kGxBadArgument;
  GxExtent1d natural;
  if (flag == 0) {
    // An edge takes its 3D curve once; a second one is refused before anything changes.
    if (m_pEdge->GetCurve() != nullptr) return kGxBadArgument;
    m_pEdge->SetCurve(curve);
    curve->GetNaturalInterval(&natural);
    m_pEdge->SetInterval(natural);
    GxObject* owner = GxGetGeometryOwner(curve);
    if (owner == nullptr) {
      GxSetGeometryOwner(curve, m_pEdge);
    } else if (owner->IsKindOf(kGxClassCEdge)) {
      static_cast<GxCEdge*>(owner)->AddEdge(m_pEdge);
    } else if (owner != m_pEdge && owner->IsKindOf(kGxClassEdge)) {
      // A curve another edge owns is shared through a compound, which
      // outlives both edges' hold on it.
      GxCEdge* cedge = new (m_pBrep->GetContext()) GxCEdge(static_cast<GxEdge*>(owner), m_pEdge);
      if (cedge == nullptr) {
        // The curve still belongs to the other edge, so this edge must let go of it when no
        // compound can be made to share it.
        m_pEdge->SetCurve(nullptr);
        return kGxOutOfMemory;
      }
      m_pBrep->GetCEdgeList()->AddChild(cedge);
    }
    return kGxSuccess;
  }
  if (!curve->IsKindOf(kGxClassBSplineCurve)) {
    if (m_pEdgeuse->GetParameterCurve() != nullptr) delete m_pEdgeuse->GetParameterCurve();
    m_pEdgeuse->SetParameterCurve(nullptr);
    return kGxOutOfMemory;
  }
  // Passing the curve that is already set must not delete it, hence the comparison before the old
  // one is freed.
  if (m_pEdgeuse->GetParameterCurve() != curve) delete m_pEdgeuse->GetParameterCurve();
  m_pEdgeuse->SetParameterCurve(curve);
  if (m_pEdge->GetCurve() != nullptr) return kGxSuccess;
  GxFace* face = stFaceOf(m_pEdgeuse);
  GxSurface* surface = face != nullptr ? face->GetSurface() : nullptr;
  GxObject* owner = GxGetGeometryOwner(surface);
  // The parameter box is read from the face that owns the surface, so the owner has to be a plain
  // face. The cast below relies on this test.
  if (surface == nullptr || owner == nullptr || !owner->IsKindOf(kGxClassFace)) return kGxBadArgument;
  const GxExtent2d box = static_cast<GxFace*>(owner)->GetParameterBox();
  curve->GetNaturalInterval(&natural);
  GxBSplineCurve* derived = nullptr;
  GxStatus status;
  {
    // The surface is asked as a free surface: its owner is put back after.
    GxGeometryOwnerGuard guard(surface);
    GxSetGeometryOwner(surface, nullptr);
    double deviation = 0.0;
    status = surface->CreateCurveFromUVCurve(m_pBrep->GetContext(), box, *curve, natural, m_pEdge->GetTolerance(),
                                             &deviation, &derived, false);
  }
  if (status != kGxSuccess) {
    // A failed call may still have produced a curve. Nothing holds it yet, so it is freed here;
    // deleting null does nothing.
    delete derived;
    return status;
  }
  if (derived == nullptr) return kGxOutOfMemory;
  m_pEdge->SetCurve(derived);
  // The derived curve is new and no other edge can own it, so the edge is registered directly,
  // without the compound handling of flag 0.
  GxSetGeometryOwner(derived, m_pEdge);
  derived->GetNaturalInterval(&natural);
  m_pEdge->SetInterval(natural);
  return kGxSuccess;
}

namespace {

// The parameter of an end on the curve: given, or the point located within
// the tolerance and then 100 times it.
GxStatus stLocateEnd(const GxCurve& curve, const GxExtent1d& natural, const GxEdgeEndSpec& spec, double tolerance,
                     double* t) {
  // A given parameter is taken as it is, without a check against the natural interval.
  if (spec.m_uiKind == 1) {
    *t = spec.m_dParameter;
    return kGxSuccess;
  }
  // With a tolerance of 0.001 the point is sought within 0.001 and then within 0.1. The tight
  // search goes first so that a precise hit wins. An error status ends the search at once; only a
  // point not found leads to the second try.
  for (double factor : {1.0, 100.0}) {
    uint32_t found = 0;
    double distance = 0.0;
    const GxStatus status =
        curve.IsPointOnCurve(natural, spec.m_oPoint, tolerance * factor, nullptr, &found, t, &distance);
    if (status != kGxSuccess) return status;
    if (found != 0) return kGxSuccess;
  }
  return kGxBadArgument;
}

}  // namespace

// Start and end follow the curve's direction, not the loop's, so the sense of the edge-use plays
// no part here.
GxStatus GxBrepMaker::SetEdgeInterval(const GxEdgeEndSpec& start, const GxEdgeEndSpec& end) {
  if (m_pEdge == nullptr || m_pEdge->GetCurve() == nullptr) return kGxBadArgument;
  const GxCurve& curve = *m_pEdge->GetCurve();
  GxExtent1d natural;
  curve.GetNaturalInterval(&natural);
  double t0 = 0.0;
  double t1 = 0.0;
  GxStatus status = stLocateEnd(curve, natural, start, m_pEdge->GetTolerance(), &t0);
  if (status != kGxSuccess) return status;
  status = stLocateEnd(curve, natural, end, m_pEdge->GetTolerance(), &t1);
  if (status != kGxSuccess) return status;
  // On a closed curve over 0 to 6.28, one point for both ends is located at 0 twice, which would
  // give an interval of length zero. Moving the end to 6.28 yields the full turn. An end given by
  // parameter is left alone.
  if (end.m_uiKind != 1 && std::fabs(t1 - t0) <= 1e-12 && curve.IsClosed(natural, m_pEdge->GetTolerance()))
    t1 = natural.m_dMax;
  // Ends in reverse order, such as 5 and 2, leave the edge's present interval in place, and the
  // call still succeeds.
  if (t0 > t1) return kGxSuccess;
  GxExtent1d interval;
  interval.m_dMin = t0;
  interval.m_dMax = t1;
  m_pEdge->SetInterval(interval);
  return kGxSuccess;
}

// Unlike SetEdgeCurve with a nonzero flag, this refuses to replace a parameter curve and derives
// no 3D curve from it.
GxStatus GxBrepMaker::SetEdgeusePCurve(GxCurve* curve) {
  if (m_pEdge == nullptr || m_pEdgeuse == nullptr || m_pEdgeuse->GetParameterCurve() != nullptr)
    return kGxBadArgument;
  if (curve == nullptr || !curve->IsKindOf(kGxClassBSplineCurve)) return kGxOutOfMemory;
  m_pEdgeuse->SetParameterCurve(curve);
  return kGxSuccess;
}

namespace {

GxVertex* stVertexOf(const GxVertexuse* use) { return use != nullptr ? use->GetVertex() : nullptr; }

// An edge-use stores only its start, so its end is read as the start of the use that follows it in
// the ring.
GxVertexuse* stStartOfNext(const GxEdgeuse* use) {
  return use != nullptr && use->GetNextInLoop() != nullptr ? use->GetNextInLoop()->GetStart() : nullptr;
}

}  // namespace

// Walks the corners of the first side only; the mate side is filled along the way. A missing
// vertex is looked for on the mate, then on the neighbouring use, then at the other end of a
// closed curve, and is created from the curve only as a last resort, so that adjacent edges share
// vertices instead of duplicating them. An error return leaves the loop open.
GxStatus GxBrepMaker::EndLoop() {
  if (m_pBrep == nullptr || m_pLoop == nullptr || m_pLoop->GetLoopuse() == nullptr) return kGxBadArgument;
  GxTA<GxVertexuse*> corners;
  m_pLoop->GetLoopuse()->GetVertexuses(corners);
  for (uint32_t i = 0; i < corners.GetCount(); ++i) {
    GxVertexuse* corner = corners[i];
    // Corners that do not hang on an edge-use have no edge to work from and are passed over.
    if (corner->GetParentKind() != kGxClassEdgeuse || corner->GetParent() == nullptr) continue;
    auto* e = static_cast<GxEdgeuse*>(corner->GetParent());
    GxEdgeuse* m = e->GetSideRecord();
    GxEdge* edge = e->GetEdge();
    if (m == nullptr || edge == nullptr) return kGxBadArgument;
    // The mate runs the other way, so the place where it ends is the place where e starts.
    GxVertexuse* w = stStartOfNext(m);
    GxEdgeuse* r = e->GetRadialNeighbour();
    // When the radial neighbour is the mate itself, it could only repeat what w has given.
    GxVertexuse* s = r != nullptr && r != m ? stStartOfNext(r) : nullptr;
    GxVertex* vertex = corner->GetVertex();
    const bool hadVertex = vertex != nullptr;
    if (vertex == nullptr) vertex = stVertexOf(w);
    if (vertex == nullptr) vertex = stVertexOf(s);
    // The two ends of a closed curve are one point, so the vertex at the neighbour's start fits
    // this corner too.
    if (vertex == nullptr && r != nullptr && edge->GetCurve() != nullptr &&
        edge->GetCurve()->IsClosed(edge->GetInterval(), edge->GetTolerance()))
      vertex = stVertexOf(r->GetStart());
    if (vertex == nullptr) {
      if (edge->GetCurve() == nullptr) return kGxBadArgument;
      GxVector3d point;
      // A use of sense 1 starts at the lower end of the interval, the other sense at the upper:
      // over 0 to 5, sense 2 evaluates at 5.
      const double t = e->GetSense() == 1 ? edge->GetInterval().m_dMin : edge->GetInterval().m_dMax;
      const GxStatus status = edge->GetCurve()->EvaluatePoint(t, &point);
      if (status != kGxSuccess) return status;
      vertex = MakeVertex(point, m_pBrep->GetTolerance());
      if (vertex == nullptr) return kGxOutOfMemory;
    }
    // A corner that already had its vertex must not be added to it a second time. The mate's
    // corner is filled only when empty, so a vertex set there earlier stays.
    if (!hadVertex) vertex->AddChild(corner);
    if (w != nullptr && w->GetVertex() == nullptr) vertex->AddChild(w);
    GxEdgeuse* before = e->GetPreviousInLoop();
    // In the rings A-B-E and E'-B'-A', the use before E is B, and its mate B' must come right
    // after E'. Any other neighbour means the two sides do not describe the same loop.
    if (before == nullptr || before->GetSideRecord() != m->GetNextInLoop()) return kGxBadArgument;
  }
  m_pLoop = nullptr;
  m_pEdge = nullptr;
  m_pEdgeuse = nullptr;
  return kGxSuccess;
}

GxStatus GxBrepMaker::EndFace() {
  if (m_pFace == nullptr || m_pLoop != nullptr) return kGxBadArgument;
  // A face ended without any loop is flagged, so that the missing boundary is recorded explicitly.
  if (m_pFace->GetFaceuse() == nullptr || m_pFace->GetFaceuse()->GetChildCount() == 0) m_pFace->SetLoopless(1);
  m_pFace = nullptr;
  return kGxSuccess;
}

// The region stays open, so MakeShells can be called again for a further pair of shells in it.
GxStatus GxBrepMaker::EndShell() {
  if (m_pOuterShell == nullptr || m_pFace != nullptr) return kGxBadArgument;
  m_pOuterShell = nullptr;
  m_pInnerShell = nullptr;
  return kGxSuccess;
}

GxStatus GxBrepMaker::EndRegion() {
  // Shells built without an open region need no EndRegion, and calling it then returns
  // kGxBadArgument.
  if (m_pRegion == nullptr || m_pOuterShell != nullptr) return kGxBadArgument;
  m_pRegion = nullptr;
  m_pOuterRegion = nullptr;
  return kGxSuccess;
}

// No level may still be open. The record then drops its pointer, and the caller goes on with the
// one MakeBrep returned; MakeBrep can be called again.
GxStatus GxBrepMaker::EndBrep() {
  if (m_pBrep == nullptr || m_pRegion != nullptr || m_pOuterShell != nullptr || m_pFace != nullptr ||
      m_pLoop != nullptr)
    return kGxBadArgument;
  m_pBrep = nullptr;
  return kGxSuccess;
}
