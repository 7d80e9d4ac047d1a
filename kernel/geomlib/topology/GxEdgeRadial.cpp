// Queries and edits of the uses around an edge: their senses, the faces
// they lie in, and the splice of a four-use edge into a loop.
#include "geomlib/topology/GxEdge.h"

#include <initializer_list>

#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxFace.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxUniqueList.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

GxStatus GxEdge::GetEdgeuses(GxTA<GxEdgeuse*>& uses) const { return GetChildrenAs(uses); }

void GxEdge::SetSense(uint32_t sense) {
  GxTA<GxEdgeuse*> uses;
  if (GetEdgeuses(uses) != kGxSuccess) return;
  const uint32_t other = sense == 1 ? 2 : sense == 2 ? 1 : 0;
  // Pairs are taken by position, so mates must be adjacent in the list: four uses with sense 1
  // become 1, 2, 1, 2. A last use without a partner keeps its sense.
  for (uint32_t i = 0; i + 1 < uses.GetCount(); i += 2) {
    uses[i]->SetSense(sense);
    uses[i + 1]->SetSense(other);
  }
}

// Uses in the face's other face-use are not counted, and an edge met twice by the same face-use
// counts as 2. The null check in the loop keeps a use without a face-use from matching a face that
// has none.
uint32_t GxEdge::CountUsesInFace(const GxFace* face) const {
  if (face == nullptr) return 0;
  GxTA<GxEdgeuse*> uses;
  if (GetEdgeuses(uses) != kGxSuccess) return 0;
  uint32_t count = 0;
  for (uint32_t i = 0; i < uses.GetCount(); ++i)
    if (uses[i]->GetFaceuse() != nullptr && uses[i]->GetFaceuse() == face->GetFaceuse()) ++count;
  return count;
}

void GxEdge::GetFaces(GxTA<GxFace*>& faces) const {
  // Emptied before the list is read, so a damaged list leaves an empty array and not old faces.
  faces.SetSize(0);
  GxTA<GxEdgeuse*> uses;
  if (GetEdgeuses(uses) != kGxSuccess) return;
  GxUniqueList<GxFace> unique(faces);
  for (uint32_t i = 0; i < uses.GetCount(); ++i) unique.Add(uses[i]->GetFace());
}

namespace {

// The vertex-use leaves its old vertex's child list before it joins the new one, so it is never in
// two lists; one already there is left in place.
void stMoveStart(GxEdgeuse* use, GxVertex* vertex) {
  GxVertexuse* start = use->GetStart();
  if (start == nullptr || start->GetOwner() == vertex) return;
  if (start->GetOwner() != nullptr) start->GetOwner()->RemoveChild(start);
  vertex->AddChild(start);
}

void stLink(GxEdgeuse* previous, GxEdgeuse* next) {
  previous->SetNextInLoop(next);
  next->SetPreviousInLoop(previous);
}

}  // namespace

GxStatus GxEdge::SpliceAtVertexuse(GxVertexuse* vertexuse, uint32_t order) {
  GxTA<GxEdgeuse*> uses;
  if (GetEdgeuses(uses) != kGxSuccess || uses.GetCount() != 4) return kGxDegenerate;
  if (vertexuse == nullptr || vertexuse->GetVertex() == nullptr) return kGxBadArgument;
  // With order nonzero, a, b, c, d are uses 1, 0, 2, 3; with zero they are 2, 3, 1, 0. In both
  // cases b and c are the uses whose starts move to the vertex.
  GxEdgeuse* a = order != 0 ? uses[1] : uses[2];
  GxEdgeuse* b = order != 0 ? uses[0] : uses[3];
  GxEdgeuse* c = order != 0 ? uses[2] : uses[1];
  GxEdgeuse* d = order != 0 ? uses[3] : uses[0];
  if (vertexuse->GetParentKind() != kGxClassLoopuse) {
    auto* p = static_cast<GxEdgeuse*>(vertexuse->GetParent());
    // Read before any relinking, because linking d to p below overwrites p's previous pointer and
    // q would be lost.
    GxEdgeuse* q = p != nullptr ? p->GetPreviousInLoop() : nullptr;
    GxEdgeuse* pMate = p != nullptr ? p->GetSideRecord() : nullptr;
    GxEdgeuse* qMate = q != nullptr ? q->GetSideRecord() : nullptr;
    if (vertexuse->GetParentKind() != kGxClassEdgeuse || pMate == nullptr || qMate == nullptr)
      return kGxBadArgument;
    stMoveStart(b, vertexuse->GetVertex());
    stMoveStart(c, vertexuse->GetVertex());
    // The step from q to p is opened so that q leads into b and d leads back to p. On the mates'
    // side pMate leads into c and a leads on to qMate.
    stLink(d, p);
    stLink(q, b);
    stLink(pMate, c);
    stLink(a, qMate);
  } else {
    stMoveStart(b, vertexuse->GetVertex());
    stMoveStart(c, vertexuse->GetVertex());
    // A vertex-use held directly by a loop-use has no neighbouring edge-uses to open, so the four
    // uses are joined only to each other here: d runs into b and a into c.
    stLink(d, b);
    stLink(a, c);
  }
  for (GxEdgeuse* use : {a, b, c, d})
    if (use->GetLoopuse() != nullptr) use->GetLoopuse()->NoteTrimmingChanged();
  return kGxSuccess;
}
