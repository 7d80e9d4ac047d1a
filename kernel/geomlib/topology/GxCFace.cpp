/*
 * Presents several faces on one surface as a single face. Loop-uses, vertices and edges are
 * collected from the members at each call, whereas parameter box and tolerance are stored and
 * widened as faces join. SetSurface passes a new surface on to the members, which keeps them in
 * line with the check in AddFace.
 */
#include "geomlib/topology/GxCFace.h"

#include <algorithm>

#include "geomlib/surfaces/GxSurface.h"
#include "geomlib/topology/GxBrep.h"
#include "geomlib/topology/GxFaceuse.h"
#include "geomlib/topology/GxLoopuse.h"
#include "geomlib/topology/GxUniqueList.h"

namespace {

// The result is the smallest box around both, including any gap between them. U [0, 2], V [0, 1]
// with U [3, 5], V [-1, 1] gives U [0, 5], V [-1, 1].
GxExtent2d stUnion(const GxExtent2d& a, const GxExtent2d& b) {
  return GxExtent2d(std::min(a.UMin(), b.UMin()), std::min(a.VMin(), b.VMin()), std::max(a.UMax(), b.UMax()),
                    std::max(a.VMax(), b.VMax()));
}

}  // namespace

GxCFace::GxCFace(GxFace* first, GxFace* second) {
  if (first == nullptr) return;
  GxBrep* brep = first->GetBrep();
  GxContext* context = brep != nullptr ? brep->GetContext() : GetContext();
  m_pFaces = new (context) GxTA<GxFace*>();
  if (m_pFaces == nullptr) return;
  m_pFaces->Add(first);
  GxExtent2d box = first->GetParameterBox();
  double tolerance = first->GetTolerance();
  if (second != nullptr && second != first) {
    m_pFaces->Add(second);
    box = stUnion(box, second->GetParameterBox());
    tolerance = std::max(tolerance, second->GetTolerance());
  }
  // The qualified call stores the surface in the compound alone; this class's own SetSurface would
  // also write it to the members, which are already listed.
  GxFace::SetSurface(first->GetSurface());
  GxSetGeometryOwner(GetSurface(), this);
  SetParameterBox(box);
  SetTolerance(tolerance);
}

GxCFace::~GxCFace() {
  delete m_pFaces;
  m_pFaces = nullptr;
}

GxBrep* GxCFace::GetBrep() const {
  // With no members left there is no B-rep to report, so callers must expect null.
  if (m_pFaces == nullptr || m_pFaces->GetCount() == 0) return nullptr;
  return (*m_pFaces)[m_pFaces->GetCount() - 1]->GetBrep();
}

GxStatus GxCFace::AddFace(GxFace* face) {
  if (face == nullptr || m_pFaces == nullptr || face == this || face->GetSurface() != GetSurface())
    return kGxBadArgument;
  for (uint32_t i = 0; i < m_pFaces->GetCount(); ++i)
    if ((*m_pFaces)[i] == face) return kGxBadArgument;
  const uint32_t count = m_pFaces->GetCount();
  m_pFaces->Add(face);
  if (m_pFaces->GetCount() != count + 1) return kGxOutOfMemory;
  SetParameterBox(stUnion(GetParameterBox(), face->GetParameterBox()));
  SetTolerance(std::max(GetTolerance(), face->GetTolerance()));
  return kGxSuccess;
}

void GxCFace::GetFaces(GxTA<GxFace*>& faces) const {
  faces.SetSize(0);
  if (m_pFaces != nullptr) faces.Append(*m_pFaces);
}

// Only the list changes: box and tolerance keep the extent they had with the face. The cast is
// needed because the list holds non-const pointers; the face is not modified.
bool GxCFace::ForgetFace(const GxFace* face) {
  return m_pFaces != nullptr && m_pFaces->RemoveValue(const_cast<GxFace*>(face));
}

void GxCFace::GetLoopuses(GxTA<GxLoopuse*>& loopuses) const {
  loopuses.SetSize(0);
  if (m_pFaces == nullptr) return;
  GxTA<GxLoopuse*> part;
  for (uint32_t i = 0; i < m_pFaces->GetCount(); ++i) {
    // Loop-uses come from the one face-use that GetFaceuse returns, not from its mate. A member
    // without a face-use adds nothing.
    const GxFaceuse* use = (*m_pFaces)[i]->GetFaceuse();
    if (use == nullptr) continue;
    use->GetChildrenAs(part);
    loopuses.Append(part);
  }
}

void GxCFace::GetVertices(GxTA<GxVertex*>& vertices) const {
  vertices.SetSize(0);
  if (m_pFaces == nullptr) return;
  // The unique list fills the caller's array, so a vertex shared by two members appears once,
  // where it was first met. GetEdges works the same way.
  GxUniqueList<GxVertex> unique(vertices);
  GxTA<GxVertex*> part;
  for (uint32_t i = 0; i < m_pFaces->GetCount(); ++i) {
    (*m_pFaces)[i]->GetVertices(part);
    for (uint32_t k = 0; k < part.GetCount(); ++k) unique.Add(part[k]);
  }
}

void GxCFace::GetEdges(GxTA<GxEdge*>& edges) const {
  edges.SetSize(0);
  if (m_pFaces == nullptr) return;
  GxUniqueList<GxEdge> unique(edges);
  GxTA<GxEdge*> part;
  for (uint32_t i = 0; i < m_pFaces->GetCount(); ++i) {
    (*m_pFaces)[i]->GetEdges(part);
    for (uint32_t k = 0; k < part.GetCount(); ++k) unique.Add(part[k]);
  }
}

void GxCFace::SetSurface(GxSurface* surface) {
  GxFace::SetSurface(surface);
  if (m_pFaces == nullptr) return;
  for (uint32_t i = 0; i < m_pFaces->GetCount(); ++i) (*m_pFaces)[i]->SetSurface(surface);
}
