/*
 * Finds the topology around a vertex-use and deletes the paired uses of a vertex loop. The stored
 * parent kind selects the cast, so kind and parent must agree; the shell and loop-use are then
 * asked of that parent. The vertex comes from the list owner instead, and deletion uses both
 * routes.
 */
#include "geomlib/topology/GxVertexuse.h"

#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxShell.h"
#include "geomlib/topology/GxVertex.h"

GxVertexuse::~GxVertexuse() = default;

GxVertex* GxVertexuse::GetVertex() const {
  GxOwningTopology* owner = GetOwner();
  return owner != nullptr && owner->IsKindOf(kGxClassVertex) ? static_cast<GxVertex*>(owner) : nullptr;
}

GxShell* GxVertexuse::GetShell() const {
  if (m_pParent == nullptr) return nullptr;
  switch (m_uiParentKind) {
    case kGxClassShell:
      return static_cast<GxShell*>(m_pParent);
    case kGxClassEdgeuse:
      return static_cast<GxEdgeuse*>(m_pParent)->GetShell();
    case kGxClassLoopuse:
      return static_cast<GxLoopuse*>(m_pParent)->GetShell();
    default:
      return nullptr;
  }
}

GxLoopuse* GxVertexuse::GetLoopuse() const {
  if (m_pParent == nullptr) return nullptr;
  if (m_uiParentKind == kGxClassLoopuse) return static_cast<GxLoopuse*>(m_pParent);
  if (m_uiParentKind == kGxClassEdgeuse) return static_cast<GxEdgeuse*>(m_pParent)->GetLoopuse();
  return nullptr;
}

GxFaceuse* GxVertexuse::GetFaceuse() const {
  // A use parented by a shell has no loop-use, hence no face-use.
  GxLoopuse* loopuse = GetLoopuse();
  return loopuse != nullptr ? loopuse->GetFaceuse() : nullptr;
}

GxStatus GxVertexuse::DeleteVertexLoopPair(GxVertexuse* use) {
  if (use == nullptr || use->m_uiParentKind != kGxClassLoopuse) return kGxSuccess;
  const GxLoopuse* loopuse = use->GetLoopuse();
  const GxLoop* loop = loopuse != nullptr ? loopuse->GetLoop() : nullptr;
  auto sameLoop = [loop](const GxVertexuse* other) {
    return other != nullptr && other->GetLoopuse() != nullptr && other->GetLoopuse()->GetLoop() == loop;
  };
  auto* next = static_cast<GxVertexuse*>(use->GetNext());
  GxVertexuse* mate = nullptr;
  // A neighbour equal to the use itself counts as none.
  if (next != nullptr && next != use && next->m_uiParentKind == kGxClassLoopuse && sameLoop(next)) {
    mate = next;
  } else {
    auto* previous = static_cast<GxVertexuse*>(use->GetPrevious());
    if (previous == nullptr || previous == use) return kGxOutOfMemory;
    if (previous->m_uiParentKind != kGxClassLoopuse || !sameLoop(previous)) return kGxBadArgument;
    mate = previous;
  }
  // The mate had to be found first, because the search follows list links that RemoveChild takes
  // away. Both uses leave the vertex's list before either is deleted, so it keeps no pointer to
  // freed memory.
  GxVertex* vertex = use->GetVertex();
  if (vertex != nullptr) {
    vertex->RemoveChild(use);
    vertex->RemoveChild(mate);
  }
  delete use;
  delete mate;
  return kGxSuccess;
}
