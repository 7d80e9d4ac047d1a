/*
 * Manages an edge's curve, its end vertices, its radial list of uses and its tolerance. The end
 * vertices are not stored but read from the first use and that use's mate, so the vertex queries,
 * and SetTolerance through them, depend on the child list being linked and give null or do nothing
 * without it. New uses enter that list through InsertEdgeusePair, which keeps mates adjacent.
 */
#include "geomlib/topology/GxEdge.h"

#include <initializer_list>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxCEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxShell.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

GxEdge::~GxEdge() {
  if (m_pCurve != nullptr) {
    GxObject* owner = GxGetGeometryOwner(m_pCurve);
    // The curve is deleted only by its owner. A shared curve stays alive for the other edges of
    // the compound, and a curve with another owner or none is simply let go.
    if (owner == this) {
      delete m_pCurve;
    } else if (owner != nullptr && owner->IsKindOf(kGxClassCEdge)) {
      static_cast<GxCEdge*>(owner)->RemoveEdge(this);
    }
    m_pCurve = nullptr;
  }
}

GxEdgeuse* GxEdge::GetFirstEdgeuse() const { return static_cast<GxEdgeuse*>(GetFirstChild()); }

GxBrep* GxEdge::GetBrep() const {
  GxEdgeuse* first = GetFirstEdgeuse();
  GxShell* shell = first != nullptr ? first->GetShell() : nullptr;
  return shell != nullptr ? shell->GetBrep() : nullptr;
}

namespace {

GxVertex* stStartVertexOf(const GxEdgeuse* use) {
  return use != nullptr && use->GetStart() != nullptr ? use->GetStart()->GetVertex() : nullptr;
}

}  // namespace

GxVertex* GxEdge::GetFirstVertex() const { return stStartVertexOf(GetFirstEdgeuse()); }

GxVertex* GxEdge::GetStartVertex() const {
  GxEdgeuse* first = GetFirstEdgeuse();
  if (first == nullptr) return nullptr;
  // A first use of sense 1 runs along the interval and starts where it starts; otherwise its mate
  // does, so the mate's start is taken.
  return first->GetSense() == 1 ? stStartVertexOf(first) : stStartVertexOf(first->GetSideRecord());
}

GxVertex* GxEdge::GetOtherVertex(const GxVertex* vertex) const {
  GxEdgeuse* first = GetFirstEdgeuse();
  if (first == nullptr || vertex == nullptr) return nullptr;
  GxVertex* f = stStartVertexOf(first);
  GxVertex* l = stStartVertexOf(first->GetSideRecord());
  // On a closed edge both ends are the same vertex, and that vertex is returned as its own
  // opposite.
  if (vertex == f) return l;
  if (vertex == l) return f;
  return nullptr;
}

bool GxEdge::HasSingleUsePair() const {
  const GxEdgeuse* first = GetFirstEdgeuse();
  return GetChildCount() == 2 && first != nullptr && first->GetParentKind() == kGxClassLoopuse;
}

GxStatus GxEdge::InsertEdgeusePair(GxEdgeuse* use, GxEdgeuse* mate, GxEdgeuse* reference) {
  if (use == nullptr) return kGxBadArgument;
  GxEdgeuse* first = GetFirstEdgeuse();
  GxEdgeuse* after = nullptr;
  if (HasSingleUsePair()) {
    after = first->GetSideRecord();
  } else if (reference != nullptr) {
    after = reference->GetNext() != reference->GetRadialNeighbour() ? reference->GetRadialNeighbour() : reference;
  }
  // Without a usable anchor in this edge's list nothing is linked, yet the result is success, so
  // the status does not prove insertion.
  if (after == nullptr || after->GetOwner() != this || after->GetNext() == nullptr) return kGxSuccess;
  GxEdgeuse* a = use;
  GxEdgeuse* b = mate;
  // If the anchor has sense 1 and so does the use, the mate of sense 2 goes in first, giving 1, 2,
  // 1 around the edge. A null mate is skipped by the loop.
  if (after->GetSense() == use->GetSense()) {
    a = mate;
    b = use;
  }
  GxStatus status = kGxSuccess;
  GxEdgeuse* previous = after;
  for (GxEdgeuse* inserted : {a, b}) {
    if (inserted == nullptr || status != kGxSuccess) continue;
    status = InsertChildAfter(inserted, previous);
    previous = inserted;
  }
  return status;
}

GxStatus GxEdge::GetCurveBox(GxExtent3d* box) const {
  if (m_pCurve == nullptr || box == nullptr) return kGxBadArgument;
  return m_pCurve->ComputeBoundingVolume(m_oInterval, box, nullptr);
}

GxStatus GxEdge::AddCurveBoxes(const GxTA<GxEdge*>& edges, GxExtent3d* box) {
  for (uint32_t i = 0; i < edges.GetCount(); ++i) {
    GxExtent3d part;
    const GxStatus status = edges[i]->GetCurveBox(&part);
    if (status != kGxSuccess) return status;
    box->Add(part.m_oMin);
    box->Add(part.m_oMax);
  }
  return kGxSuccess;
}

void GxEdge::SetTolerance(double tolerance, bool onlyIfLarger) {
  // The early return skips the vertices too. An equal tolerance passes, so vertices that lag
  // behind are still raised; lowering the edge never lowers a vertex.
  if (onlyIfLarger && m_dTolerance > tolerance) return;
  m_dTolerance = tolerance;
  GxVertex* first = GetFirstVertex();
  GxVertex* other = GetOtherVertex(first);
  for (GxVertex* v : {first, other})
    if (v != nullptr && v->GetTolerance() < tolerance) v->SetTolerance(tolerance, true);
}
