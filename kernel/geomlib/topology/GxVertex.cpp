/*
 * Answers questions about a vertex by walking its vertex-uses: the first use leads to the B-rep,
 * uses that start edge-uses lead to the edges, and the first use in a given region supplies the
 * shell.
 */
#include "geomlib/topology/GxVertex.h"

#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxShell.h"
#include "geomlib/topology/GxUniqueList.h"
#include "geomlib/topology/GxVertexuse.h"

GxVertex::~GxVertex() = default;

GxBrep* GxVertex::GetBrep() const {
  GxTopology* first = GetFirstChild();
  GxShell* shell = first != nullptr ? first->GetShell() : nullptr;
  return shell != nullptr ? shell->GetBrep() : nullptr;
}

void GxVertex::GetEdges(GxTA<GxEdge*>& edges) const {
  edges.SetSize(0);
  GxTA<GxVertexuse*> uses;
  GetChildrenAs(uses);
  // Several uses can lead to one edge; the list drops the repeats, and null edges too.
  GxUniqueList<GxEdge> unique(edges);
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    const GxVertexuse* use = uses[i];
    if (use->GetParentKind() != kGxClassEdgeuse || use->GetParent() == nullptr) continue;
    unique.Add(static_cast<GxEdgeuse*>(use->GetParent())->GetEdge());
  }
}

GxStatus GxVertex::FindShellInRegion(const GxRegion* region, GxShell** shell) const {
  // Cleared up front, so a failed search leaves null; a null pointer asks only whether such a
  // shell exists.
  if (shell != nullptr) *shell = nullptr;
  GxTA<GxVertexuse*> uses;
  GetChildrenAs(uses);
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    GxShell* candidate = uses[i]->GetShell();
    if (candidate != nullptr && candidate->GetRegion() == region) {
      if (shell != nullptr) *shell = candidate;
      return kGxSuccess;
    }
  }
  return kGxBadArgument;
}
