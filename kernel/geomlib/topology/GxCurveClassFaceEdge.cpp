// An edge inserted across a face for the imprinting of classified curve
// pieces: joining two loops of the face, or splitting the face along a new
// loop.
#include "geomlib/topology/GxCurveClassFaceEdge.h"

#include <algorithm>
#include <initializer_list>

#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/curves/GxLoopOrientation.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxShell.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

// Loops that wind around a surface closed both ways stay where they are.
constexpr uint32_t kCuttingLoopAttribute = 112;

// The new edge's entities until the edge is linked in; each is deleted by
// the destructor unless kept.
struct NewEdgeParts {
  GxEdge* edge = nullptr;
  GxVertexuse* starts[4] = {nullptr, nullptr, nullptr, nullptr};
  GxEdgeuse* uses[4] = {nullptr, nullptr, nullptr, nullptr};
  // Stays false until the edge is in the B-rep's edge list, so any earlier return frees whatever
  // was allocated so far; null entries are harmless to delete.
  bool kept = false;
  ~NewEdgeParts() {
    if (kept) return;
    for (GxEdgeuse* use : uses) delete use;
    for (GxVertexuse* start : starts) delete start;
    delete edge;
  }
};

// The corner of the face's side-1 face-use at the vertex into which the
// curve runs at t (end 1: leaving, end 2: arriving).
GxStatus stCorner(GxFace* face, GxVertex* vertex, const GxCurve* curve, double t, uint32_t end, double tolerance,
                  GxVertexuse** corner) {
  uint32_t unsettled = 0;
  const GxStatus status = face->ClassifyCurveAtVertex(vertex, curve, t, end, tolerance, false, corner, &unsettled);
  if (status != kGxSuccess) return status;
  // A missing corner, or one whose vertex-use has no loop-use, is turned into a failure here, so
  // callers may follow GetLoopuse() on a returned corner without testing it.
  return *corner != nullptr && (*corner)->GetLoopuse() != nullptr ? kGxSuccess : kGxOutOfMemory;
}

// A vertex-use of a vertex loop goes with the one of the mate loop-use
// (found on the vertex: the mate may hold edge-uses by now); any other
// vertex-use stays.
void stDeleteVertexLoopPair(GxVertexuse* use) {
  // A corner that belongs to an edge-use is left alone, which lets callers pass any corner. When
  // the parent is a loop-use, the pointer passed in is dead after the call.
  if (use == nullptr || use->GetParentKind() != kGxClassLoopuse) return;
  auto* loopuse = static_cast<GxLoopuse*>(use->GetParent());
  GxLoopuse* mate = loopuse != nullptr ? loopuse->GetMate() : nullptr;
  GxTA<GxVertexuse*> uses;
  // Without a mate or a vertex the list stays empty, and then just the given vertex-use is
  // deleted.
  if (mate != nullptr && use->GetVertex() != nullptr) use->GetVertex()->GetChildrenAs(uses);
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    if (uses[i] == use || uses[i]->GetParentKind() != kGxClassLoopuse || uses[i]->GetParent() != mate) continue;
    // The link is cleared before the delete so that the mate does not point at a dead vertex-use.
    // If the mate already starts with an edge-use, the comparison fails and that new cycle is
    // kept.
    if (mate->GetFirstElement() == uses[i]) mate->SetFirstElement(nullptr);
    delete uses[i];
    break;
  }
  if (loopuse != nullptr && loopuse->GetFirstElement() == use) loopuse->SetFirstElement(nullptr);
  delete use;
}

// The loop-use of the loop in the face-use of side 1.
GxLoopuse* stSideOneUse(GxLoop* loop) {
  GxLoopuse* use = loop->GetLoopuse();
  if (use == nullptr) return nullptr;
  // The result can be null when the loop-use at hand is not on side 1 and has no mate, so the
  // caller has to test it.
  return use->GetFaceuse() != nullptr && use->GetFaceuse()->GetSide() == 1 ? use : use->GetMate();
}

// Frees a loop with both of its loop-uses. The loop must already be out of its face, as stJoin
// arranges with RemoveLoop, and the mate is read before the loop-use that leads to it is deleted.
void stDeleteLoop(GxLoop* loop) {
  GxLoopuse* use = loop->GetLoopuse();
  GxLoopuse* mate = use != nullptr ? use->GetMate() : nullptr;
  delete mate;
  delete use;
  delete loop;
}

// Merges the two loops that the edge connects into one and makes no face. The edge is spliced in
// at both corners first, then the surviving loop takes over the cycles on both sides of the face,
// and last the emptied loop is removed and deleted.
GxStatus stJoin(GxFace* face, NewEdgeParts& parts, GxVertexuse* firstCorner, GxVertexuse* secondCorner) {
  GxLoop* keeper = firstCorner->GetLoopuse()->GetLoop();
  GxLoop* victim = secondCorner->GetLoopuse()->GetLoop();
  // An outer loop survives a merge with a hole: with the first corner on a hole and the second on
  // the outer loop, the swap makes the outer loop the keeper. If neither is outer, the second
  // corner's loop becomes the keeper.
  if (!keeper->IsOuter()) std::swap(keeper, victim);
  // This overrides the choice above when the keeper is a lone vertex and the other loop has edges,
  // so that the loop with edges survives.
  if (keeper->GetLoopuse()->IsVertexLoop() && !victim->GetLoopuse()->IsVertexLoop()) std::swap(keeper, victim);
  GxStatus status = parts.edge->SpliceAtVertexuse(firstCorner, 1);
  if (status == kGxSuccess) status = parts.edge->SpliceAtVertexuse(secondCorner, 0);
  if (status != kGxSuccess) return status;
  GxLoopuse* side1 = stSideOneUse(keeper);
  if (side1 == nullptr || side1->GetMate() == nullptr) return kGxOutOfMemory;
  // The cycles can be taken only after both splices, since they run through the edge-uses of the
  // new edge: uses[0] on side 1 and uses[1] on its mate.
  if ((status = side1->SetEdgeuseCycle(parts.uses[0])) != kGxSuccess ||
      (status = side1->GetMate()->SetEdgeuseCycle(parts.uses[1])) != kGxSuccess)
    return status;
  // This waits until the cycles are set, and both corners go before the victim's loop-uses, which
  // may be their parents, are deleted.
  stDeleteVertexLoopPair(firstCorner);
  stDeleteVertexLoopPair(secondCorner);
  if ((status = face->RemoveLoop(victim)) != kGxSuccess) return status;
  stDeleteLoop(victim);
  return kGxSuccess;
}

// The point of a loop tested for lying in the new face: along its first
// edge, else at its first vertex, with that element's tolerance.
GxStatus stLoopProbe(const GxLoop& loop, GxVector3d* point, double* tolerance) {
  GxLoopuse* use = loop.GetLoopuse();
  if (use == nullptr) return kGxBadArgument;
  GxTA<GxEdge*> edges;
  use->GetEdges(edges);
  // An edge without a curve cannot be evaluated, so such a loop falls through to its first vertex,
  // as does a loop with no edges.
  if (edges.GetCount() > 0 && edges[0]->GetCurve() != nullptr) {
    const GxExtent1d& range = edges[0]->GetInterval();
    // The point lies about a third of the way along, clear of both ends and of the middle: a range
    // of 0 to 10 gives t = 3.4567. The clamp holds rounding inside the range and needs m_dMin to
    // be no greater than m_dMax.
    const double t = std::clamp(range.m_dMin + (range.m_dMax - range.m_dMin) * 0.34567, range.m_dMin, range.m_dMax);
    *tolerance = edges[0]->GetTolerance();
    return edges[0]->GetCurve()->EvaluatePoint(t, point);
  }
  GxTA<GxVertex*> vertices;
  use->GetVertices(vertices);
  if (vertices.GetCount() == 0) return kGxBadArgument;
  *point = vertices[0]->GetPoint();
  *tolerance = vertices[0]->GetTolerance();
  return kGxSuccess;
}

// Divides the face when both corners lie in one loop. The splices break that loop into two cycles;
// the old loop keeps one, a new loop on a new face takes the other, and the remaining loops are
// then shared out by a point test. The outputs are written only on success.
GxStatus stSplit(GxBrep& brep, GxFace* face, NewEdgeParts& parts, GxVertexuse* firstCorner, GxVertex* first,
                 GxVertex* second, GxVertexuse* secondCorner, double b, uint32_t other, double tolerance, GxLoop** outLoop,
                 GxFace** outFace) {
  GxEdge* edge = parts.edge;
  GxStatus status = edge->SpliceAtVertexuse(firstCorner, 1);
  if (status != kGxSuccess) return status;
  // The loop-use and its loop are read before the vertex pair is deleted, because firstCorner may
  // no longer exist after that call.
  GxLoopuse* kept = firstCorner->GetLoopuse();
  GxLoop* loop = kept->GetLoop();
  stDeleteVertexLoopPair(firstCorner);
  GxFaceuse* side1 = face->GetFaceuse();
  GxFaceuse* side2 = side1->GetMate();
  if (first == second) {
    // A closed edge: its second end's corner is sought with the edge
    // already at the first end, its uses placed in the face meanwhile.
    GxLoopuse* first1 = static_cast<GxLoopuse*>(side1->GetFirstChild());
    GxLoopuse* first2 = static_cast<GxLoopuse*>(side2->GetFirstChild());
    if (first1 == nullptr || first2 == nullptr) return kGxBadArgument;
    // Uses 0 and 3 go to side 1 and uses 1 and 2 to side 2, the same division as in the final
    // cycles below.
    parts.uses[0]->SetParent(kGxClassLoopuse, first1);
    parts.uses[3]->SetParent(kGxClassLoopuse, first1);
    parts.uses[1]->SetParent(kGxClassLoopuse, first2);
    parts.uses[2]->SetParent(kGxClassLoopuse, first2);
    // This replaces the corner passed in, which was found before the edge was attached and may
    // have been deleted with the vertex loop above.
    if ((status = stCorner(face, second, edge->GetCurve(), b, other, brep.GetTolerance(), &secondCorner)) !=
        kGxSuccess)
      return status;
  }
  if ((status = edge->SpliceAtVertexuse(secondCorner, 0)) != kGxSuccess) return status;

  GxContext* context = brep.GetContext();
  auto* split = new (context) GxFace();
  auto* use1 = new (context) GxFaceuse();
  auto* use2 = new (context) GxFaceuse();
  auto* newLoop = new (context) GxLoop();
  auto* loopuse1 = new (context) GxLoopuse();
  auto* loopuse2 = new (context) GxLoopuse();
  GxSurface* surface = face->GetSurface();
  // All six entities are tested together, and as none is linked to anything yet, plain deletes
  // undo them.
  if (split == nullptr || use1 == nullptr || use2 == nullptr || newLoop == nullptr || loopuse1 == nullptr ||
      loopuse2 == nullptr || surface == nullptr) {
    for (GxTopology* made : std::initializer_list<GxTopology*>{split, use1, use2, newLoop, loopuse1, loopuse2})
      delete made;
    return kGxOutOfMemory;
  }
  // Either the new face gets its own copy of the surface and becomes its owner, or both faces
  // share one surface and no owner is set here. The copy is made before any linking, so its
  // failure needs no more undoing than a failed allocation.
  if (brep.GetKeepCEntities() == 0) {
    GxSurface* copy = nullptr;
    if ((status = surface->Copy(context, &copy)) != kGxSuccess || copy == nullptr) {
      for (GxTopology* made : std::initializer_list<GxTopology*>{split, use1, use2, newLoop, loopuse1, loopuse2})
        delete made;
      return status != kGxSuccess ? status : kGxOutOfMemory;
    }
    split->SetSurface(copy);
    GxSetGeometryOwner(copy, split);
  } else {
    split->SetSurface(surface);
  }
  split->SetTolerance(brep.GetTolerance());
  split->SetParameterBox(face->GetParameterBox());
  use1->SetFace(split);
  use2->SetFace(split);
  use1->SetMate(use2);
  use2->SetMate(use1);
  use1->SetSide(1);
  use2->SetSide(2);
  split->SetFaceuse(use1);
  newLoop->SetLoopuse(loopuse1);
  for (GxLoopuse* use : {loopuse1, loopuse2}) {
    use->SetLoop(newLoop);
    use->SetRank(1);
  }
  loopuse1->SetMate(loopuse2);
  loopuse2->SetMate(loopuse1);
  use1->AddChild(loopuse1);
  use2->AddChild(loopuse2);
  // Each side of the new face joins the shell that holds the same side of the old face; a side
  // without a shell is left without one.
  if (side1->GetShell() != nullptr) side1->GetShell()->AddChild(use1);
  if (side2->GetShell() != nullptr) side2->GetShell()->AddChild(use2);
  if ((status = brep.GetFaceList()->AddChild(split)) != kGxSuccess) return status;

  // On side 1 the old loop continues through uses[0] and the new loop through uses[3]; on side 2
  // they take uses[1] and uses[2]. Pairing them otherwise would give a loop different boundaries
  // on the two sides of its face.
  if ((status = kept->SetEdgeuseCycle(parts.uses[0])) != kGxSuccess ||
      (status = kept->GetMate()->SetEdgeuseCycle(parts.uses[1])) != kGxSuccess ||
      (status = loopuse1->SetEdgeuseCycle(parts.uses[3])) != kGxSuccess ||
      (status = loopuse2->SetEdgeuseCycle(parts.uses[2])) != kGxSuccess)
    return status;
  edge->SetTolerance(std::max(tolerance, brep.GetTolerance()), true);

  if (!loop->IsOuter()) {
    // A loop closed on a hole: the new loop bounds the new face from
    // outside, or the hole does and the new loop is a hole of the face.
    int32_t orientation = 0;
    if ((status = split->GetLoopOrientation(newLoop, &orientation, nullptr)) != kGxSuccess) return status;
    // The new loop runs the wrong way round to enclose the new face, so the two loops change
    // places. Both are removed before either is added, and the ranks change in between: 1 for the
    // old loop, now the outside of the new face, and 2 for the new loop, now a hole.
    if (orientation != kGxLoopCounterClockwise) {
      int32_t unused = 0;
      if ((status = face->GetLoopOrientation(loop, &unused, nullptr)) != kGxSuccess) return status;
      if ((status = split->RemoveLoop(newLoop)) != kGxSuccess || (status = face->RemoveLoop(loop)) != kGxSuccess)
        return status;
      for (GxLoopuse* use : {loop->GetLoopuse(), loop->GetLoopuse()->GetMate()}) use->SetRank(1);
      for (GxLoopuse* use : {loopuse1, loopuse2}) use->SetRank(2);
      if ((status = split->AddLoop(loop)) != kGxSuccess || (status = face->AddLoop(newLoop)) != kGxSuccess)
        return status;
    }
  }

  // The other loops of the face that lie in the new face go to it.
  GxTA<GxLoop*> loops;
  face->GetLoops(loops);
  for (uint32_t i = 0; i < loops.GetCount(); ++i) {
    GxLoop* candidate = loops[i];
    // Both loops are compared because after the exchange above the face holds newLoop instead of
    // loop.
    if (candidate == loop || candidate == newLoop || candidate->FindAttribute(kCuttingLoopAttribute) != nullptr)
      continue;
    GxVector3d point;
    double reach = 0.0;
    if ((status = stLoopProbe(*candidate, &point, &reach)) != kGxSuccess) return status;
    GxClassRecord record;
    status = split->ClassifyPoint(point, reach, 0, &record);
    // A failed test is repeated with a hundredfold tolerance, for example 0.1 after 0.001. If that
    // fails too, the loop stays in the old face and the split goes on; a point found on the
    // boundary also stays.
    if (status != kGxSuccess) status = split->ClassifyPoint(point, 100.0 * reach, 0, &record);
    if (status != kGxSuccess || record.m_uiKind != kGxClassInside) continue;
    // Both faces are announced before the loop moves, so listeners can still see the state before
    // the change.
    face->Notify(kGxEventAboutToChange, face, nullptr);
    split->Notify(kGxEventAboutToChange, split, nullptr);
    if ((status = face->RemoveLoop(candidate)) != kGxSuccess || (status = split->AddLoop(candidate)) != kGxSuccess)
      return status;
  }
  *outLoop = newLoop;
  *outFace = split;
  return kGxSuccess;
}

}  // namespace

// Builds the edge with its four edge-uses, finds the corner at each end, and then joins two loops
// or splits the face. Both curves are taken over even when the call fails, so the caller must not
// use or delete them as its own afterwards. After a join, loop and newFace stay null.
GxStatus GxCurveClassMakeEdgeInFace(GxFace* face, GxVertex* first, GxVertex* second, GxCurve* curve,
                                    GxCurve* parameterCurve, const GxExtent1d& interval, uint32_t sense,
                                    double tolerance, uint8_t wholeCurve, GxEdge** edge, GxLoop** loop,
                                    GxFace** newFace) {
  (void)wholeCurve;
  NewEdgeParts parts;
  // The curves are the edge's from here on, whatever happens.
  auto dropCurves = [&](GxStatus status) {
    // Once the edge holds the curve, the curve goes with the edge when parts is destroyed, and
    // deleting it here as well would free it twice.
    if (parts.edge == nullptr || parts.edge->GetCurve() != curve) delete curve;
    delete parameterCurve;
    return status;
  };
  GxBrep* brep = face != nullptr ? face->GetBrep() : nullptr;
  if (face == nullptr || brep == nullptr || first == nullptr || second == nullptr || face->GetFaceuse() == nullptr ||
      face->GetFaceuse()->GetMate() == nullptr || brep->GetEdgeList() == nullptr)
    return dropCurves(kGxOutOfMemory);
  if (brep->GetDropSingleCEntity() == 0) return dropCurves(kGxBadArgument);
  // The refusals above return before this point and leave the caller's outputs untouched.
  if (edge != nullptr) *edge = nullptr;
  if (loop != nullptr) *loop = nullptr;
  if (newFace != nullptr) *newFace = nullptr;
  if (curve == nullptr) return dropCurves(kGxOutOfMemory);
  if (brep->GetTolerance() * 1000 < 0) return dropCurves(kGxBadArgument);

  GxContext* context = brep->GetContext();
  parts.edge = new (context) GxEdge();
  for (int i = 0; i < 4; ++i) {
    parts.starts[i] = new (context) GxVertexuse();
    parts.uses[i] = new (context) GxEdgeuse();
  }
  for (int i = 0; i < 4; ++i)
    if (parts.edge == nullptr || parts.starts[i] == nullptr || parts.uses[i] == nullptr)
      return dropCurves(kGxOutOfMemory);
  parts.edge->SetCurve(curve);
  GxSetGeometryOwner(curve, parts.edge);
  parts.edge->SetInterval(interval);
  // The edge runs from first to second, against the curve when sense is 2. An interval of 2 to 5
  // then gives a = 5 and b = 2, with the curve arriving at first (own = 2) and leaving second
  // (other = 1).
  const double a = sense != 2 ? interval.m_dMin : interval.m_dMax;
  const double b = sense != 2 ? interval.m_dMax : interval.m_dMin;
  const uint32_t own = sense != 2 ? 1 : 2;
  const uint32_t other = sense != 2 ? 2 : 1;

  const double reach = brep->GetTolerance();
  GxVertexuse* firstCorner = nullptr;
  GxVertexuse* secondCorner = nullptr;
  // Both corners are sought before anything is linked, so a failure has just the curves and the
  // loose parts to drop.
  GxStatus status = stCorner(face, first, curve, a, own, reach, &firstCorner);
  if (status == kGxSuccess) status = stCorner(face, second, curve, b, other, reach, &secondCorner);
  if (status != kGxSuccess) return dropCurves(status);

  for (int i = 0; i < 4; ++i) {
    parts.edge->AddChild(parts.uses[i]);
    parts.uses[i]->SetStart(parts.starts[i]);
    parts.uses[i]->SetSense(i % 2 == 0 ? own : other);
    parts.starts[i]->SetParent(kGxClassEdgeuse, parts.uses[i]);
  }
  if (parameterCurve != nullptr) {
    // Whichever way the edge runs, these are the two uses with sense 1, one on each side of the
    // face: uses 0 and 2 when own is 1, otherwise 1 and 3.
    GxEdgeuse* along = own == 1 ? parts.uses[0] : parts.uses[1];
    GxEdgeuse* alongMate = own == 1 ? parts.uses[2] : parts.uses[3];
    along->SetParameterCurve(parameterCurve);
    GxCurve* copy = nullptr;
    // Only a B-spline is copied for the second use; with any other kind of curve that use gets a
    // null parameter curve.
    if (parameterCurve->IsKindOf(kGxClassBSplineCurve)) {
      if ((status = parameterCurve->Copy(context, &copy)) != kGxSuccess) {
        // The edge-use already holds the parameter curve, so the pointer is cleared to keep
        // dropCurves from deleting it.
        parameterCurve = nullptr;
        return dropCurves(status);
      }
    }
    alongMate->SetParameterCurve(copy);
    parameterCurve = nullptr;
  }
  parts.edge->SetToleranceValue(std::max({tolerance, brep->GetTolerance(), 0.0}));
  face->Notify(kGxEventAboutToChange, face, nullptr);
  if ((status = brep->GetEdgeList()->AddChild(parts.edge)) != kGxSuccess) return dropCurves(status);
  // Linked in from here: the B-rep deletes the edge with its uses.
  parts.kept = true;

  GxLoop* madeLoop = nullptr;
  GxFace* split = nullptr;
  // An edge from the outer boundary to a hole connects two loops and leaves one face. An edge
  // between two corners of the same loop, or one closed on a single vertex, cuts off a new face.
  if (firstCorner->GetLoopuse()->GetLoop() != secondCorner->GetLoopuse()->GetLoop()) {
    status = stJoin(face, parts, firstCorner, secondCorner);
  } else {
    status = stSplit(*brep, face, parts, firstCorner, first, second, secondCorner, b, other, tolerance, &madeLoop, &split);
  }
  // No dropCurves from here on, because the curves now belong to an edge in the B-rep's list.
  if (status != kGxSuccess) return status;
  if (edge != nullptr) *edge = parts.edge;
  if (loop != nullptr) *loop = madeLoop;
  if (newFace != nullptr) *newFace = split;
  if (split != nullptr) {
    brep->Notify(kGxEventSplit, face, split);
    face->Notify(kGxEventSplit, face, split);
  }
  // The outputs are already set, so an error from either update still leaves the caller with the
  // new entities. For a closed edge both calls reach the same vertex.
  if ((status = first->UpdateTolerance()) != kGxSuccess) return status;
  return second->UpdateTolerance();
}
