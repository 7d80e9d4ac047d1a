// The removal of an edge too short to keep: its uses leave their loops,
// its far vertex merges into the near one.
#include <vector>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

GxStatus GxBrep::CollapseEdge(GxEdge* edge, GxVertex* vertex) {
  if (edge == nullptr || vertex == nullptr || edge->GetBrep() != this) return kGxBadArgument;
  GxEdgeuse* firstUse = edge->GetFirstEdgeuse();
  if (firstUse == nullptr || firstUse->GetParentKind() == kGxClassShell) return kGxBadArgument;
  GxVertex* v0 = edge->GetFirstVertex();
  GxVertex* v1 = edge->GetOtherVertex(v0);
  if ((vertex != v0 && vertex != v1) || v0 == v1) return kGxBadArgument;
  GxTA<GxEdgeuse*> uses;
  if (edge->GetEdgeuses(uses) != kGxSuccess) return kGxBadArgument;
  // Every use must lie in a loop-use's cycle with both neighbours, or
  // relinking the cycles around it would cut them open.
  for (uint32_t i = 0; i < uses.GetCount(); ++i) {
    const GxEdgeuse* use = uses[i];
    if (use->GetLoopuse() == nullptr || use->GetNextInLoop() == nullptr || use->GetPreviousInLoop() == nullptr ||
        use->GetStart() == nullptr)
      return kGxBadArgument;
  }
  // At most one loop per mate pair becomes a vertex loop: its vertex-use
  // is made before anything changes, and the unused ones go at the end.
  std::vector<GxVertexuse*> made;
  for (uint32_t j = 0; j < uses.GetCount(); j += 2) {
    made.push_back(new (GetContext()) GxVertexuse());
    if (made.back() == nullptr) {
      for (GxVertexuse* use : made) delete use;
      return kGxOutOfMemory;
    }
  }
  auto onEdge = [edge](const GxEdgeuse* use) { return use->GetEdge() == edge; };

  Notify(kGxEventAboutToChange, this, nullptr);
  GxVertex* gone = edge->GetOtherVertex(vertex);
  edge->Notify(kGxEventAboutToChange, edge, nullptr);
  size_t next = 0;
  for (uint32_t j = 0; j < uses.GetCount(); ++j) {
    GxEdgeuse* u = uses[j];
    delete u->GetParameterCurve();
    u->SetParameterCurve(nullptr);
    GxLoopuse* loopuse = u->GetLoopuse();
    if (GxFace* face = u->GetFace()) face->Notify(kGxEventAboutToChange, face, nullptr);
    bool mark1 = false, mark2 = false;
    GxEdgeuse* p = u->GetPreviousInLoop();
    GxEdgeuse* n = u->GetNextInLoop();
    if (onEdge(p)) {
      mark1 = true;
      p = p->GetPreviousInLoop();
      if (onEdge(p)) mark2 = true;
    }
    if (onEdge(n)) {
      mark2 = true;
      n = n->GetNextInLoop();
      if (onEdge(n)) mark1 = true;
    }
    if (loopuse->GetFirstElement() == u) loopuse->SetFirstElement(p);
    if (mark1 && mark2 && j % 2 == 0 && next < made.size()) {
      GxVertexuse* single = made[next++];
      vertex->AddChild(single);
      single->SetParent(kGxClassLoopuse, loopuse);
      loopuse->SetFirstElement(single);
      loopuse->SetContentKind(kGxClassVertexuse);
    }
    p->SetNextInLoop(n);
    n->SetPreviousInLoop(p);
  }
  for (size_t i = next; i < made.size(); ++i) delete made[i];
  for (uint32_t j = 0; j < uses.GetCount(); ++j) {
    GxVertexuse* start = uses[j]->GetStart();
    edge->RemoveChild(uses[j]);
    if (GxVertex* owner = start->GetVertex()) owner->RemoveChild(start);
    delete start;
    delete uses[j];
  }
  // The ends that met the vanished vertex now meet the kept one.
  GxTA<GxVertexuse*> moved;
  if (gone != nullptr) {
    gone->GetChildrenAs(moved);
    for (uint32_t i = 0; i < moved.GetCount(); ++i) {
      gone->RemoveChild(moved[i]);
      vertex->AddChild(moved[i]);
    }
  }
  delete gone;
  delete edge;
  return kGxSuccess;
}
