/*
 * Reads and replaces the content of a loop-use, either one vertex-use or a cycle of edge-uses
 * entered at m_pFirst. The cycle is walked afresh for each query, and edges, vertex-uses and
 * vertices are derived from that walk. SetFirstElement and SetEdgeuseCycle store the new content
 * and then notify the face, reached through the owning face-use.
 */
#include "geomlib/topology/GxLoopuse.h"

#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxUniqueList.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxVertexuse.h"

namespace {

// Appends the cycle from the first edge-use until it comes back. A cycle
// damaged into a loop that misses the first edge-use is caught by a second
// walker at half speed meeting the first one, and ends the walk.
void stWalkCycle(GxEdgeuse* first, GxTA<GxEdgeuse*>& out) {
  GxEdgeuse* current = first;
  GxEdgeuse* slow = first;
  for (uint32_t steps = 1; current != nullptr; ++steps) {
    out.Add(current);
    current = current->GetNextInLoop();
    if (current == first) return;
    // The slow walker follows links already passed, so it never meets null. With A, B, C, D and D
    // leading back to B, both stand on C after the fifth step and the output is A, B, C, D, B: a
    // damaged cycle can list a use twice.
    if (steps % 2 == 0) slow = slow->GetNextInLoop();
    if (current == slow || out.GetCount() >= kGxArrayLimit) return;
  }
}

}  // namespace

GxLoopuse::~GxLoopuse() = default;

GxFaceuse* GxLoopuse::GetFaceuse() const {
  GxOwningTopology* owner = GetOwner();
  return owner != nullptr && owner->IsKindOf(kGxClassFaceuse) ? static_cast<GxFaceuse*>(owner) : nullptr;
}

void GxLoopuse::NoteTrimmingChanged() const {
  GxFaceuse* faceuse = GetFaceuse();
  GxFace* face = faceuse != nullptr ? faceuse->GetFace() : nullptr;
  if (face != nullptr) face->Notify(kGxEventAboutToChange, face, nullptr);
}

void GxLoopuse::SetFirstElement(GxTopology* first) {
  // The content kind and the element's parent stay as they were; SetEdgeuseCycle sets all three.
  m_pFirst = first;
  NoteTrimmingChanged();
}

GxShell* GxLoopuse::GetShell() const {
  GxFaceuse* faceuse = GetFaceuse();
  return faceuse != nullptr ? faceuse->GetShell() : nullptr;
}

void GxLoopuse::GetEdgeuses(GxTA<GxEdgeuse*>& edgeuses) const {
  edgeuses.SetSize(0);
  // The kind and the element can be set separately, so the element's class is tested before the
  // cast.
  if (IsVertexLoop() || m_pFirst == nullptr || !m_pFirst->IsKindOf(kGxClassEdgeuse)) return;
  stWalkCycle(static_cast<GxEdgeuse*>(m_pFirst), edgeuses);
}

void GxLoopuse::GetEdges(GxTA<GxEdge*>& edges) const {
  edges.SetSize(0);
  GxTA<GxEdgeuse*> uses;
  GetEdgeuses(uses);
  // A seam is used twice by one loop and listed once.
  GxUniqueList<GxEdge> unique(edges);
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    unique.Add(uses[i]->GetEdge());
  }
}

void GxLoopuse::GetVertexuses(GxTA<GxVertexuse*>& vertexuses) const {
  vertexuses.SetSize(0);
  if (IsVertexLoop()) {
    if (m_pFirst != nullptr && m_pFirst->IsKindOf(kGxClassVertexuse)) vertexuses.Add(static_cast<GxVertexuse*>(m_pFirst));
    return;
  }
  GxTA<GxEdgeuse*> uses;
  GetEdgeuses(uses);
  // An edge-use contributes its start alone; a null start makes the output shorter than the cycle.
  for (uint32_t i = 0; i < uses.GetCount(); ++i)
    if (uses[i]->GetStart() != nullptr) vertexuses.Add(uses[i]->GetStart());
}

void GxLoopuse::GetVertices(GxTA<GxVertex*>& vertices) const {
  vertices.SetSize(0);
  GxTA<GxVertexuse*> uses;
  GetVertexuses(uses);
  GxUniqueList<GxVertex> unique(vertices);
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    unique.Add(uses[i]->GetVertex());
  }
}

GxStatus GxLoopuse::SetEdgeuseCycle(GxEdgeuse* first) {
  if (first == nullptr) return kGxOutOfMemory;
  constexpr uint32_t kMaxFurther = 100000;
  m_uiContentKind = kGxClassEdgeuse;
  m_pFirst = first;
  NoteTrimmingChanged();
  first->SetParent(kGxClassLoopuse, this);
  GxEdgeuse* current = first->GetNextInLoop();
  // The bound counts uses after the first, so a cycle of 100001 still passes, and an edge-use that
  // is its own next skips the loop. On failure the new kind and first element stay set.
  for (uint32_t further = 0; current != first; ++further) {
    if (current == nullptr || further >= kMaxFurther) return kGxBadArgument;
    current->SetParent(kGxClassLoopuse, this);
    current = current->GetNextInLoop();
  }
  return kGxSuccess;
}
