/*
 * Handles a shell whose head depends on m_uiChildKind: face-uses form its own child list, while an
 * edge-use or vertex-use head only points into another list. Wire edges are therefore found by
 * scanning the B-rep's edges for uses whose parent is the shell. MoveContentsTo transfers wires by
 * changing that parent, and face-uses by relinking them.
 */
#include "geomlib/topology/GxShell.h"

#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxRegion.h"

GxShell::~GxShell() {
  // A head naming edge-uses or a vertex-use of other lists is not a list
  // of this shell's; those uses may be gone already (a B-rep deletes its
  // edges and vertices before its regions), so a wire or vertex shell's
  // head is dropped without being read.
  if (m_uiChildKind == kGxClassEdgeuse || m_uiChildKind == kGxClassVertexuse ||
      (m_uiChildKind != kGxClassFaceuse && GetFirstChild() != nullptr && GetFirstChild()->GetOwner() != this))
    SetFirstChild(nullptr, 0);
}

GxRegion* GxShell::GetRegion() const {
  GxOwningTopology* owner = GetOwner();
  return owner != nullptr && owner->IsKindOf(kGxClassRegion) ? static_cast<GxRegion*>(owner) : nullptr;
}

GxBrep* GxShell::GetBrep() const {
  GxRegion* region = GetRegion();
  return region != nullptr ? region->GetBrep() : nullptr;
}

namespace {

bool stLiesInShell(const GxEdge* edge, const GxShell* shell) {
  // The first use decides for the whole edge; an edge without uses lies in no shell.
  const GxTopology* first = edge != nullptr ? edge->GetFirstChild() : nullptr;
  return first != nullptr && static_cast<const GxEdgeuse*>(first)->GetParent() == shell;
}

}  // namespace

GxStatus GxShell::GetWireEdges(GxTA<GxEdge*>& edges) const {
  GxBrep* brep = GetBrep();
  // Edges found are appended to what the array already holds; a shell outside a B-rep adds none
  // and still succeeds.
  if (brep == nullptr || brep->GetEdgeList() == nullptr) return kGxSuccess;
  GxTA<GxEdge*> all;
  if (brep->GetEdgeList()->GetChildrenAs(all) != kGxSuccess) return kGxBadArgument;
  for (uint32_t i = 0; i < all.GetCount(); ++i)
    if (stLiesInShell(all[i], this)) edges.Add(all[i]);
  return kGxSuccess;
}

GxStatus GxShell::MoveContentsTo(GxShell* target, const GxTA<GxEdge*>* wireEdges) {
  if (target == nullptr || target == this) return kGxBadArgument;
  if (m_uiChildKind == kGxClassVertexuse) return kGxSuccess;

  GxTA<GxEdge*> wires;
  if (wireEdges != nullptr) {
    for (uint32_t i = 0; i < wireEdges->GetCount(); ++i)
      if (stLiesInShell((*wireEdges)[i], this)) wires.Add((*wireEdges)[i]);
  } else {
    const GxStatus status = GetWireEdges(wires);
    if (status != kGxSuccess) return status;
  }
  if (wires.GetCount() > 0) {
    if (target->m_uiChildKind == kGxClassVertexuse) {
      target->m_uiChildKind = kGxClassEdgeuse;
      // The edge-use stays linked in its edge's list, hence SetFirstChild and not AddChild.
      target->SetFirstChild(wires[0]->GetFirstChild(), 1);
    }
    if (m_uiChildKind == kGxClassEdgeuse) SetFirstChild(nullptr, 0);
    for (uint32_t i = 0; i < wires.GetCount(); ++i) {
      GxTA<GxEdgeuse*> uses;
      if (wires[i]->GetChildrenAs(uses) != kGxSuccess) return kGxBadArgument;
      for (uint32_t k = 0; k < uses.GetCount(); ++k) uses[k]->SetParent(kGxClassShell, target);
    }
  }

  if (m_uiChildKind == kGxClassFaceuse && GetChildCount() > 0) {
    if (target->m_uiChildKind == kGxClassEdgeuse || target->m_uiChildKind == kGxClassVertexuse) {
      // The borrowed head must go before AddChild, which would otherwise link face-uses into the
      // ring it belongs to. The target's wires are still found by their parent.
      target->SetFirstChild(nullptr, 0);
      target->m_uiChildKind = kGxClassFaceuse;
    }
    GxTA<GxTopology*> faceuses;
    if (GetChildren(faceuses) != kGxSuccess) return kGxBadArgument;
    // RemoveChild clears the links, so the loop runs over a copied array, and AddChild refuses a
    // child that still has an owner. Order is kept: A, B moved to a target holding X give X, A, B.
    for (uint32_t i = 0; i < faceuses.GetCount(); ++i) {
      RemoveChild(faceuses[i]);
      target->AddChild(faceuses[i]);
    }
  }
  return kGxSuccess;
}
