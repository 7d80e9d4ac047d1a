// Topology added one element at a time: a vertex in the empty space of a
// region (a vertex shell), a vertex inside a face (a vertex loop), and a
// wire edge between two vertices of a region, which merges their shells.
#include <utility>

#include "geomlib/curves/GxCurve.h"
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

// Deletes the entities made so far when an operator gives up.
template <typename... T>
void stDeleteAll(T*... objects) {
  (delete objects, ...);
}

}  // namespace

// Builds a shell whose only content is a vertex-use. The shell becomes a child of the region and
// the vertex a child of this B-rep's vertex list, while the use is a child of the vertex and has
// the shell as its parent. Both output pointers may be null. The vertex gets no position here;
// MakeVertexInRegion sets it afterwards.
GxStatus GxBrep::MakeVertexShell(GxRegion* region, GxShell** shell, GxVertex** vertex) {
  if (region == nullptr || m_pVertices == nullptr) return kGxOutOfMemory;
  GxContext* context = GetContext();
  auto* newShell = new (context) GxShell();
  auto* newVertex = new (context) GxVertex();
  auto* use = new (context) GxVertexuse();
  if (newShell == nullptr || newVertex == nullptr || use == nullptr) {
    stDeleteAll(newShell, newVertex, use);
    return kGxOutOfMemory;
  }
  if (region->AddChild(newShell) != kGxSuccess || m_pVertices->AddChild(newVertex) != kGxSuccess) {
    stDeleteAll(newShell, newVertex, use);
    return kGxBadArgument;
  }
  newVertex->AddChild(use);
  // The child kind tells MakeEdgeBetweenVertices how to cast the shell's first child, so the kind
  // and the pointer must be set together and agree.
  newShell->SetChildKind(kGxClassVertexuse);
  newShell->SetFirstChild(use, 1);
  use->SetParent(kGxClassShell, newShell);
  newVertex->SetTolerance(m_dTolerance, true);
  if (shell != nullptr) *shell = newShell;
  if (vertex != nullptr) *vertex = newVertex;
  return kGxSuccess;
}

// Listeners are notified only after the point and tolerance are set, so they never see the new
// vertex without its position. The outputs are written on success only.
GxStatus GxBrep::MakeVertexInRegion(GxRegion* region, const GxVector3d& point, GxShell** shell, GxVertex** vertex) {
  GxShell* newShell = nullptr;
  GxVertex* newVertex = nullptr;
  if (GxStatus status = MakeVertexShell(region, &newShell, &newVertex); status != kGxSuccess) return status;
  newVertex->SetPoint(point);
  newVertex->SetTolerance(m_dTolerance, true);
  Notify(kGxEventMemberChanged, newVertex, nullptr);
  Notify(kGxEventMemberChanged, newShell, nullptr);
  if (shell != nullptr) *shell = newShell;
  if (vertex != nullptr) *vertex = newVertex;
  return kGxSuccess;
}

// Gives the face a loop that consists of one vertex. Each of the two mated face-uses gets its own
// loop-use with its own vertex-use, so one loop and one vertex are represented once per side. A
// face that lacks either face-use is refused before anything is allocated.
GxStatus GxBrep::MakeVertexInFace(GxFace* face, const GxVector3d& point, GxLoop** loop, GxVertex** vertex) {
  if (face == nullptr || m_pVertices == nullptr) return kGxOutOfMemory;
  face->Notify(kGxEventAboutToChange, face, nullptr);
  GxFaceuse* side1 = face->GetFaceuse();
  GxFaceuse* side2 = side1 != nullptr ? side1->GetMate() : nullptr;
  if (side2 == nullptr) return kGxOutOfMemory;
  GxContext* context = GetContext();
  auto* newLoop = new (context) GxLoop();
  auto* use1 = new (context) GxLoopuse();
  auto* use2 = new (context) GxLoopuse();
  auto* newVertex = new (context) GxVertex();
  auto* vertexuse1 = new (context) GxVertexuse();
  auto* vertexuse2 = new (context) GxVertexuse();
  if (newLoop == nullptr || use1 == nullptr || use2 == nullptr || newVertex == nullptr || vertexuse1 == nullptr ||
      vertexuse2 == nullptr) {
    stDeleteAll(newLoop, use1, use2, newVertex, vertexuse1, vertexuse2);
    return kGxOutOfMemory;
  }
  newVertex->AddChild(vertexuse1);
  newVertex->AddChild(vertexuse2);
  newVertex->SetPoint(point);
  // The loop stores only use1; use2 is reached as its mate.
  newLoop->SetLoopuse(use1);
  GxLoopuse* uses[2] = {use1, use2};
  GxVertexuse* vertexuses[2] = {vertexuse1, vertexuse2};
  GxFaceuse* sides[2] = {side1, side2};
  for (int i = 0; i < 2; ++i) {
    uses[i]->SetRank(2);
    uses[i]->SetLoop(newLoop);
    // 1 - i is the other index: pass 0 mates use1 with use2, and pass 1 sets the link back.
    uses[i]->SetMate(uses[1 - i]);
    sides[i]->AddChild(uses[i]);
    uses[i]->SetContentKind(kGxClassVertexuse);
    uses[i]->SetFirstElement(vertexuses[i]);
    vertexuses[i]->SetParent(kGxClassLoopuse, uses[i]);
  }
  m_pVertices->AddChild(newVertex);
  // The tolerance comes from the face here, whereas a vertex placed in a region takes the B-rep's
  // own.
  newVertex->SetTolerance(face->GetTolerance(), true);
  Notify(kGxEventMemberChanged, newVertex, nullptr);
  Notify(kGxEventMemberChanged, newLoop, nullptr);
  if (loop != nullptr) *loop = newLoop;
  if (vertex != nullptr) *vertex = newVertex;
  return kGxSuccess;
}

// Joins two vertices by an edge that has no curve yet. It has two edge-uses, one starting at each
// vertex, and both have the surviving shell as parent. Each vertex must already have a shell in
// this region. If the shells differ, the new edge connects them, so one is emptied and deleted.
GxStatus GxBrep::MakeEdgeBetweenVertices(GxRegion* region, GxVertex* first, GxVertex* second, GxEdge** edge) {
  if (region == nullptr || first == nullptr || second == nullptr || m_pEdges == nullptr) return kGxOutOfMemory;
  GxShell* kept = nullptr;
  GxShell* other = nullptr;
  if (GxStatus status = first->FindShellInRegion(region, &kept); status != kGxSuccess) return status;
  if (GxStatus status = second->FindShellInRegion(region, &other); status != kGxSuccess) return status;
  GxContext* context = GetContext();
  // All five objects are allocated before any shell is changed, so a failed allocation leaves the
  // region as it was.
  auto* newEdge = new (context) GxEdge();
  auto* start1 = new (context) GxVertexuse();
  auto* start2 = new (context) GxVertexuse();
  auto* use1 = new (context) GxEdgeuse();
  auto* use2 = new (context) GxEdgeuse();
  if (newEdge == nullptr || start1 == nullptr || start2 == nullptr || use1 == nullptr || use2 == nullptr) {
    stDeleteAll(newEdge, start1, start2, use1, use2);
    return kGxOutOfMemory;
  }
  const bool keptSingle = kept->GetChildKind() == kGxClassVertexuse;
  const bool otherSingle = other->GetChildKind() == kGxClassVertexuse;
  // A shell holding a lone vertex has no contents worth moving, so it should be the one that goes.
  // If kept is such a shell and other holds a wire, the swap keeps the wire in place. Only the
  // shells change roles; first and second stay as passed.
  if (keptSingle && !otherSingle) std::swap(kept, other);
  if (kept != other) {
    if (other->GetChildKind() == kGxClassVertexuse) {
      auto* single = static_cast<GxVertexuse*>(other->GetFirstChild());
      // The shell lets go of the use before the use is deleted. The vertex itself survives and
      // gets a new use, start1 or start2, below.
      other->SetFirstChild(nullptr, 0);
      if (single != nullptr) {
        if (GxVertex* owner = single->GetVertex()) owner->RemoveChild(single);
        delete single;
      }
    } else if (GxStatus status = other->MoveContentsTo(kept, nullptr); status != kGxSuccess) {
      stDeleteAll(newEdge, start1, start2, use1, use2);
      return status;
    }
    region->RemoveChild(other);
    delete other;
  }
  m_pEdges->AddChild(newEdge);
  first->AddChild(start1);
  second->AddChild(start2);
  // use1 goes to the front of the edge's uses. It starts at first, the vertex that MakeWireEdge
  // pairs with the lower end of the interval.
  newEdge->AddChildFirst(use1);
  newEdge->AddChild(use2);
  // kept still holds a lone vertex if both shells did, or if both vertices share that one shell.
  // Its old use is then replaced by use1. A shell that already has other contents keeps its first
  // child, and the new uses refer to it as their parent.
  if (kept->GetChildKind() == kGxClassVertexuse) {
    auto* single = static_cast<GxVertexuse*>(kept->GetFirstChild());
    if (single != nullptr) {
      if (GxVertex* owner = single->GetVertex()) owner->RemoveChild(single);
      delete single;
    }
    kept->SetChildKind(kGxClassEdgeuse);
    kept->SetFirstChild(use1, 1);
  }
  use1->SetParent(kGxClassShell, kept);
  use2->SetParent(kGxClassShell, kept);
  use1->SetStart(start1);
  use2->SetStart(start2);
  start1->SetParent(kGxClassEdgeuse, use1);
  start2->SetParent(kGxClassEdgeuse, use2);
  if (edge != nullptr) *edge = newEdge;
  return kGxSuccess;
}

// Settles who owns the curve before making the edge. An unowned curve goes to the new edge, and
// one owned by a compound of this B-rep gains the edge as a further member. One owned by a plain
// edge of this B-rep leads to a new compound of both edges.
GxStatus GxBrep::MakeWireEdge(GxRegion* region, GxVertex* first, GxVertex* second, GxCurve* curve,
                              const GxExtent1d& interval, uint32_t sense, GxEdge** edge) {
  if (curve == nullptr) return kGxOutOfMemory;
  // A curve another B-rep's entity owns would be left to it: refused
  // before anything is made.
  GxObject* owner = GxGetGeometryOwner(curve);
  GxCEdge* compound = nullptr;
  GxEdge* sharer = nullptr;
  // A GxCEdge also answers to the edge class, so the compound has to be tested first.
  if (owner != nullptr && owner->IsKindOf(kGxClassCEdge)) {
    compound = static_cast<GxCEdge*>(owner);
    if (compound->GetOwner() != m_pCEdges) return kGxBadArgument;
  } else if (owner != nullptr) {
    if (!owner->IsKindOf(kGxClassEdge) || static_cast<GxEdge*>(owner)->GetBrep() != this) return kGxBadArgument;
    sharer = static_cast<GxEdge*>(owner);
  }
  GxEdge* made = nullptr;
  if (GxStatus status = MakeEdgeBetweenVertices(region, first, second, &made); status != kGxSuccess) return status;
  made->SetTolerance(m_dTolerance, true);
  // Tolerance, interval and curve must be in place before the edge joins a compound: AddEdge
  // compares the curves and widens the compound by the other two.
  made->SetInterval(interval);
  made->SetSense(sense);
  made->SetCurve(curve);
  if (owner == nullptr) {
    GxSetGeometryOwner(curve, made);
  } else if (compound != nullptr) {
    compound->AddEdge(made);
  } else if (m_pCEdges != nullptr) {
    // The GxCEdge constructor takes the curve over from sharer, so no owner is set here.
    if (GxCEdge* grouped = new (GetContext()) GxCEdge(sharer, made)) m_pCEdges->AddChild(grouped);
  }
  if (edge != nullptr) *edge = made;
  // An end vertex is left alone while the curve's end lies within a quarter of the B-rep's
  // tolerance. With a tolerance of 0.01 the reach is 0.0025; a gap of 0.003 compares 0.000009 with
  // 0.00000625, so UpdateTolerance is called. Comparing squares avoids a square root.
  const double reach = 0.25 * m_dTolerance;
  GxVertex* ends[2] = {first, second};
  const double parameters[2] = {interval.m_dMin, interval.m_dMax};
  for (int i = 0; i < 2; ++i) {
    GxVector3d point;
    if (GxStatus status = curve->EvaluatePoint(parameters[i], &point); status != kGxSuccess) return status;
    const GxVector3d d = point - ends[i]->GetPoint();
    if (Dot(d, d) > reach * reach)
      if (GxStatus status = ends[i]->UpdateTolerance(); status != kGxSuccess) return status;
  }
  Notify(kGxEventMemberChanged, made, nullptr);
  return kGxSuccess;
}
