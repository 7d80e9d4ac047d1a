#include "geomlib/topology/GxEdge.h"

#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxCEdge.h"
#include "geomlib/topology/GxEdgeuse.h"
#include "geomlib/topology/GxShell.h"
#include "geomlib/topology/GxVertex.h"
#include "geomlib/topology/GxVertexuse.h"

GxEdge::~GxEdge() {
  if (m_pCurve != nullptr) {
    GxObject* owner = GxGetGeometryOwner(m_pCurve);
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
  return first->GetSense() == 1 ? stStartVertexOf(first) : stStartVertexOf(first->GetSideRecord());
}

GxVertex* GxEdge::GetOtherVertex(const GxVertex* vertex) const {
  GxEdgeuse* first = GetFirstEdgeuse();
  if (first == nullptr || vertex == nullptr) return nullptr;
  GxVertex* f = stStartVertexOf(first);
  GxVertex* l = stStartVertexOf(first->GetSideRecord());
  if (vertex == f) return l;
  if (vertex == l) return f;
  return nullptr;
}

GxStatus GxEdge::InsertUsePair(GxEdgeuse* use, GxEdgeuse* mate) {
  if (use == nullptr || mate == nullptr) return kGxBadArgument;
  GxEdgeuse* first = GetFirstEdgeuse();
  if (first == nullptr) {
    // A new list: the use of sense 1 first.
    GxEdgeuse* a = use->GetSense() == 1 ? use : mate;
    GxEdgeuse* b = a == use ? mate : use;
    const GxStatus status = AddChild(a);
    return status != kGxSuccess ? status : AddChild(b);
  }
  // The pair goes after the first use's mate, the use of the first use's
  // sense in front, so that senses keep alternating.
  GxEdgeuse* after = first->GetSideRecord();
  GxEdgeuse* a = use->GetSense() == first->GetSense() ? use : mate;
  GxEdgeuse* b = a == use ? mate : use;
  GxStatus status = InsertChildAfter(a, after);
  if (status == kGxSuccess) status = InsertChildAfter(b, a);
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
  if (!onlyIfLarger || tolerance > m_dTolerance) m_dTolerance = tolerance;
  GxEdgeuse* first = GetFirstEdgeuse();
  if (first == nullptr) return;
  if (GxVertex* v = stStartVertexOf(first)) v->SetTolerance(tolerance, true);
  if (GxVertex* v = stStartVertexOf(first->GetSideRecord())) v->SetTolerance(tolerance, true);
}
