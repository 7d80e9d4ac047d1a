// The insertion of an edge across a face: from a vertex of the face's
// loops to another (or back to the same one). Ends on two loops join them
// into one; ends on one loop close a new loop, which bounds a new face.
#include <algorithm>

#include "geomlib/base/GxAttribute.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxClassRecord.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoop.h"
#include "geomlib/topology/GxLoopClassifyFallback.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxShell.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

// The attribute of a face left over by a split as a sliver: the curve
// classification against the B-rep passes such faces by.
constexpr uint32_t kDegenerateRemainderAttribute = 111;

// The new edge and its uses until they are linked; what the insertion
// gives up is deleted with the caller's curves handed back.
struct NewEdge {
  GxEdge* edge = nullptr;
  GxVertexuse* starts[4] = {};
  GxEdgeuse* uses[4] = {};
  GxCurve* curve = nullptr;
  GxCurve* parameterCurve = nullptr;

  bool Allocate(GxContext* context) {
    edge = new (context) GxEdge();
    for (int i = 0; i < 4; i += 2) {
      starts[i] = new (context) GxVertexuse();
      starts[i + 1] = new (context) GxVertexuse();
      uses[i] = new (context) GxEdgeuse();
      uses[i + 1] = new (context) GxEdgeuse();
    }
    if (edge == nullptr) return false;
    for (int i = 0; i < 4; ++i)
      if (starts[i] == nullptr || uses[i] == nullptr) return false;
    return true;
  }
  void Discard() {
    if (curve != nullptr && GxGetGeometryOwner(curve) == edge) GxSetGeometryOwner(curve, nullptr);
    if (edge != nullptr) edge->SetCurve(nullptr);
    for (GxEdgeuse* use : uses) {
      if (use == nullptr) continue;
      if (use->GetParameterCurve() == parameterCurve) use->SetParameterCurve(nullptr);
      delete use;
    }
    for (GxVertexuse* start : starts) delete start;
    delete edge;
    *this = NewEdge();
  }
};

// The orientation code of the loop in the face (1 for the sense of an
// outer loop), by the parameter curves, or from sampled points once the
// merge's fallback is on and the first classifier has failed.
GxStatus stClassifyLoop(GxFace* face, GxLoop* loop, uint32_t* code) {
  if (GxLoopClassifyFallback() == 0) {
    int32_t orientation = 0;
    const GxStatus status = face->GetLoopOrientation(loop, &orientation, nullptr);
    if (status == kGxSuccess) *code = static_cast<uint32_t>(orientation);
    return status;
  }
  if (GxLoopClassifyFallbackUsed() == 0) {
    int32_t orientation = 0;
    if (face->GetLoopOrientation(loop, &orientation, nullptr) == kGxSuccess) {
      *code = static_cast<uint32_t>(orientation);
      return kGxSuccess;
    }
  }
  GxLoopClassifyFallbackUsed() = 1;
  return face->ClassifyLoopByPoints(loop, code);
}

GxLoopuse* stSideOneUse(GxLoop* loop) {
  GxLoopuse* use = loop->GetLoopuse();
  if (use == nullptr) return nullptr;
  const GxFaceuse* faceuse = use->GetFaceuse();
  return faceuse != nullptr && faceuse->GetSide() == 1 ? use : use->GetMate();
}

void stSetRank(GxLoop* loop, uint32_t rank) {
  GxLoopuse* use = loop->GetLoopuse();
  if (use == nullptr) return;
  use->SetRank(rank);
  if (use->GetMate() != nullptr) use->GetMate()->SetRank(rank);
}

// The winding of the loop and the cutting-loop mark that follows from it;
// a winding that cannot be computed leaves the mark as it is.
void stMarkCuttingLoop(GxLoop* loop, double tolerance, uint8_t closedU, uint8_t closedV) {
  uint8_t winding = 0;
  if (loop->ComputePeriodicWinding(&tolerance, &winding, &closedU, &closedV) == kGxSuccess)
    loop->SetCuttingLoop(winding);
}

// The point a loop is tested at, with its tolerance: on its first edge's
// curve, else at its first vertex. kGxBadArgument for a loop without
// either.
GxStatus stLoopTestPoint(GxLoop* loop, GxVector3d* point, double* tolerance) {
  GxLoopuse* use = loop->GetLoopuse();
  if (use == nullptr) return kGxBadArgument;
  GxTA<GxEdge*> edges;
  use->GetEdges(edges);
  if (edges.GetCount() > 0 && edges[0]->GetCurve() != nullptr) {
    const GxExtent1d& range = edges[0]->GetInterval();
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

}  // namespace

GxStatus GxBrep::MakeEdgeInFace(GxFace* face, GxVertex* first, GxVertex* second, GxCurve* curve,
                                GxCurve* parameterCurve, double t0, double t1, uint32_t sense, double tolerance,
                                uint8_t wholeCurve, GxEdge** edge, GxLoop** loop, GxFace** newFace) {
  if (m_uiDropSingleCEntity == 0) return kGxBadArgument;
  if (face == nullptr) return kGxOutOfMemory;
  if (edge != nullptr) *edge = nullptr;
  if (loop != nullptr) *loop = nullptr;
  if (newFace != nullptr) *newFace = nullptr;
  if (first == nullptr || second == nullptr || m_pEdges == nullptr || m_pFaces == nullptr) return kGxOutOfMemory;

  GxContext* context = GetContext();
  NewEdge made;
  if (!made.Allocate(context)) {
    made.Discard();
    return kGxOutOfMemory;
  }
  if (m_dTolerance * 1000.0 < 0.0) {
    made.Discard();
    return kGxBadArgument;
  }
  if (curve == nullptr) {
    made.Discard();
    return kGxOutOfMemory;
  }
  GxEdge* e = made.edge;
  GxEdgeuse** u = made.uses;
  GxVertexuse** starts = made.starts;
  made.curve = curve;
  e->SetCurve(curve);
  GxSetGeometryOwner(curve, e);
  e->SetInterval(GxExtent1d{t0, t1});
  const double a = sense != 2 ? t0 : t1;
  const double b = sense != 2 ? t1 : t0;
  const uint32_t other = sense == 2 ? 1 : 2;

  // The corners where the curve runs into the face at its two ends.
  GxVertexuse* corner1 = nullptr;
  GxVertexuse* corner2 = nullptr;
  uint32_t unsettled = 0;
  GxStatus status = face->ClassifyCurveAtVertex(first, curve, a, sense, m_dTolerance, false, &corner1, &unsettled);
  if (status == kGxSuccess)
    status = face->ClassifyCurveAtVertex(second, curve, b, other, m_dTolerance, false, &corner2, &unsettled);
  if (status == kGxSuccess && (corner1 == nullptr || corner2 == nullptr || corner1->GetLoopuse() == nullptr ||
                               corner2->GetLoopuse() == nullptr))
    status = kGxOutOfMemory;
  if (status != kGxSuccess) {
    made.Discard();
    return status;
  }
  GxLoop* loop1 = corner1->GetLoopuse()->GetLoop();
  GxLoop* loop2 = corner2->GetLoopuse()->GetLoop();
  if (loop1 == nullptr || loop2 == nullptr) {
    made.Discard();
    return kGxOutOfMemory;
  }

  // Two mate pairs, the first use of each running along the sense.
  const uint32_t senses[4] = {sense, other, sense, other};
  for (int i = 0; i < 4; ++i) {
    e->AddChild(u[i]);
    u[i]->SetStart(starts[i]);
    u[i]->SetSense(senses[i]);
    starts[i]->SetParent(kGxClassEdgeuse, u[i]);
  }
  if (parameterCurve != nullptr) {
    made.parameterCurve = parameterCurve;
    (u[0]->GetSense() == 1 ? u[0] : u[1])->SetParameterCurve(parameterCurve);
    GxCurve* copy = nullptr;
    if ((status = parameterCurve->Copy(context, &copy)) != kGxSuccess) {
      delete copy;
      made.Discard();
      return status;
    }
    if (copy != nullptr && copy->IsKindOf(kGxClassBSplineCurve)) {
      (u[2]->GetSense() == 1 ? u[2] : u[3])->SetParameterCurve(copy);
    } else {
      delete copy;
    }
  }
  e->SetToleranceValue(std::max({tolerance, m_dTolerance, 0.0}));
  face->Notify(kGxEventAboutToChange, face, nullptr);
  if ((status = m_pEdges->AddChild(e)) != kGxSuccess) {
    made.Discard();
    return status;
  }

  GxFace* split = nullptr;
  GxLoop* closing = nullptr;
  if (loop1 != loop2) {
    // Join: the outer loop (or the one that is no vertex loop) keeps the
    // cycle, the other loop goes.
    GxLoop* keeper = loop1->IsOuter() ? loop1 : loop2;
    GxLoop* victim = keeper == loop1 ? loop2 : loop1;
    if (keeper->GetLoopuse() != nullptr && keeper->GetLoopuse()->IsVertexLoop() && victim->GetLoopuse() != nullptr &&
        !victim->GetLoopuse()->IsVertexLoop())
      std::swap(keeper, victim);
    if ((status = e->SpliceAtVertexuse(corner1, 1)) != kGxSuccess) return status;
    if ((status = e->SpliceAtVertexuse(corner2, 0)) != kGxSuccess) return status;
    GxLoopuse* kept = stSideOneUse(keeper);
    if (kept == nullptr || kept->GetMate() == nullptr) return kGxOutOfMemory;
    if ((status = kept->SetEdgeuseCycle(u[0])) != kGxSuccess) return status;
    if ((status = kept->GetMate()->SetEdgeuseCycle(u[1])) != kGxSuccess) return status;
    if ((status = GxVertexuse::DeleteVertexLoopPair(corner1)) != kGxSuccess) return status;
    if ((status = GxVertexuse::DeleteVertexLoopPair(corner2)) != kGxSuccess) return status;
    if ((status = face->RemoveLoop(victim)) != kGxSuccess) return status;
    GxLoopuse* victimUse = victim->GetLoopuse();
    if (victimUse != nullptr) delete victimUse->GetMate();
    delete victimUse;
    delete victim;
    stMarkCuttingLoop(keeper, m_dTolerance, 255, 255);
  } else {
    // Split: the new loop closes on the loop both ends lie on.
    GxLoop* cut = loop1;
    if ((status = e->SpliceAtVertexuse(corner1, 1)) != kGxSuccess) return status;
    GxLoopuse* cutUse = corner1->GetLoopuse();
    if ((status = GxVertexuse::DeleteVertexLoopPair(corner1)) != kGxSuccess) return status;
    if (cutUse == nullptr || cutUse->GetMate() == nullptr) return kGxOutOfMemory;
    GxFaceuse* side1 = face->GetFaceuse();
    GxFaceuse* side2 = side1 != nullptr ? side1->GetMate() : nullptr;
    if (side2 == nullptr) return kGxOutOfMemory;
    if (first == second) {
      // The corner at the second end is chosen with the new edge already
      // at the first.
      if (side1->GetFirstChild() == nullptr || side2->GetFirstChild() == nullptr) return kGxBadArgument;
      u[0]->SetParent(kGxClassLoopuse, side1->GetFirstChild());
      u[3]->SetParent(kGxClassLoopuse, side1->GetFirstChild());
      u[1]->SetParent(kGxClassLoopuse, side2->GetFirstChild());
      u[2]->SetParent(kGxClassLoopuse, side2->GetFirstChild());
      status = face->ClassifyCurveAtVertex(second, curve, b, other, m_dTolerance, false, &corner2, &unsettled);
      if (status != kGxSuccess) return status;
      if (corner2 == nullptr) return kGxOutOfMemory;
    }
    if ((status = e->SpliceAtVertexuse(corner2, 0)) != kGxSuccess) return status;

    GxShell* shell1 = side1->GetShell();
    GxShell* shell2 = side2->GetShell();
    if (shell1 == nullptr || shell2 == nullptr) return kGxOutOfMemory;
    GxSurface* surface = face->GetSurface();
    if (m_uiKeepCEntities == 0 && surface != nullptr) {
      GxSurface* copy = nullptr;
      if ((status = surface->Copy(context, &copy)) != kGxSuccess) {
        delete copy;
        return status;
      }
      surface = copy;
    }
    split = new (context) GxFace();
    auto* use1 = new (context) GxFaceuse();
    auto* use2 = new (context) GxFaceuse();
    closing = new (context) GxLoop();
    auto* loopuse1 = new (context) GxLoopuse();
    auto* loopuse2 = new (context) GxLoopuse();
    if (split == nullptr || use1 == nullptr || use2 == nullptr || closing == nullptr || loopuse1 == nullptr ||
        loopuse2 == nullptr) {
      if (surface != face->GetSurface()) delete surface;
      delete loopuse1;
      delete loopuse2;
      delete closing;
      delete use1;
      delete use2;
      delete split;
      return kGxOutOfMemory;
    }
    split->SetSurface(surface);
    if (surface != face->GetSurface()) GxSetGeometryOwner(surface, split);
    split->SetTolerance(m_dTolerance);
    split->SetParameterBox(face->GetParameterBox());
    split->SetFaceuse(use1);
    use1->SetFace(split);
    use2->SetFace(split);
    use1->SetMate(use2);
    use2->SetMate(use1);
    use1->SetSide(1);
    use2->SetSide(2);
    closing->SetLoopuse(loopuse1);
    GxLoopuse* loopuses[2] = {loopuse1, loopuse2};
    for (int i = 0; i < 2; ++i) {
      loopuses[i]->SetLoop(closing);
      loopuses[i]->SetMate(loopuses[1 - i]);
      loopuses[i]->SetRank(1);
    }
    use1->AddChild(loopuse1);
    use2->AddChild(loopuse2);
    shell1->AddChild(use1);
    shell2->AddChild(use2);
    m_pFaces->AddChild(split);

    // From here on the new face holds uses of the edge and stays.
    if ((status = cutUse->SetEdgeuseCycle(u[0])) != kGxSuccess) return status;
    if ((status = cutUse->GetMate()->SetEdgeuseCycle(u[1])) != kGxSuccess) return status;
    if ((status = loopuse1->SetEdgeuseCycle(u[3])) != kGxSuccess) return status;
    if ((status = loopuse2->SetEdgeuseCycle(u[2])) != kGxSuccess) return status;
    e->SetTolerance(std::max(tolerance, m_dTolerance), true);

    // The outer loops: a cut outer loop stays with the face; otherwise the
    // new loop is an outer loop of the new face only when it runs as one.
    bool swapped = false;
    if (!cut->IsOuter()) {
      uint32_t code = 0;
      if ((status = stClassifyLoop(split, closing, &code)) != kGxSuccess) return status;
      if (code != 1) {
        if ((status = stClassifyLoop(face, cut, &code)) != kGxSuccess) return status;
        if ((status = split->RemoveLoop(closing)) != kGxSuccess) return status;
        if ((status = face->RemoveLoop(cut)) != kGxSuccess) return status;
        stSetRank(cut, 1);
        stSetRank(closing, 2);
        if ((status = split->AddLoop(cut)) != kGxSuccess) return status;
        if ((status = face->AddLoop(closing)) != kGxSuccess) return status;
        swapped = true;
      }
    }

    uint8_t placed = 0;
    if (surface != nullptr) {
      const GxExtent2d domain = surface->GetNaturalUVDomain();
      const uint8_t closedU = surface->IsClosedInDirection(domain, 0, nullptr) == 1 ? 1 : 0;
      const uint8_t closedV = surface->IsClosedInDirection(domain, 1, nullptr) == 1 ? 1 : 0;
      if (closedU != 0 && closedV != 0) {
        stMarkCuttingLoop(cut, m_dTolerance, closedU, closedV);
        stMarkCuttingLoop(closing, m_dTolerance, closedU, closedV);
        face->DistributeCuttingLoops(cut, closing, split, &placed);
      }
    }

    // The holes of the face that lie in the part the new face took.
    uint32_t moved = 0;
    if (placed == 0) {
      GxTA<GxLoop*> loops;
      face->GetLoops(loops);
      for (uint32_t i = 0; i < loops.GetCount(); ++i) {
        GxLoop* hole = loops[i];
        if (hole == closing || hole == cut || hole->IsCuttingLoop()) continue;
        GxVector3d point;
        double reach = 0.0;
        if ((status = stLoopTestPoint(hole, &point, &reach)) != kGxSuccess) return status;
        GxClassRecord record;
        if (split->ClassifyPoint(point, reach, 0, &record) != kGxSuccess &&
            split->ClassifyPoint(point, 100.0 * reach, 0, &record) != kGxSuccess)
          continue;
        if (record.m_uiKind != kGxClassInside) continue;
        face->Notify(kGxEventAboutToChange, face, nullptr);
        split->Notify(kGxEventAboutToChange, split, nullptr);
        if (face->RemoveLoop(hole) == kGxSuccess && split->AddLoop(hole) == kGxSuccess) ++moved;
      }
    }

    // A sliver cut off a whole closed curve gives its loop (the new one, or
    // the cut one when the two changed places) back.
    if (wholeCurve != 0 && moved == 0) {
      GxTA<GxEdge*> edges;
      split->GetEdges(edges);
      if (edges.GetCount() < 2) {
        if (GxAttribute* mark =
                new (context) GxLongAttribute(kDegenerateRemainderAttribute, 1, kGxAttributeClone, 0))
          split->AddAttribute(mark);
        face->Notify(kGxEventAboutToChange, face, nullptr);
        split->Notify(kGxEventAboutToChange, split, nullptr);
        GxLoop* given = swapped ? cut : closing;
        if ((status = split->RemoveLoop(given)) != kGxSuccess) return status;
        if ((status = face->AddLoop(given)) != kGxSuccess) return status;
        swapped = true;
      }
    }
    if (loop != nullptr) *loop = closing;
    if (newFace != nullptr) *newFace = split;
  }

  if (edge != nullptr) *edge = e;
  if (split != nullptr) {
    Notify(kGxEventSplit, face, split);
    face->Notify(kGxEventSplit, face, split);
  }
  Notify(kGxEventMemberChanged, e, nullptr);
  if ((status = first->UpdateTolerance()) != kGxSuccess) return status;
  return second->UpdateTolerance();
}
