/*
 * Keeps a list of edges on one curve and holds the ownership of that curve for them. Interval and
 * tolerance are stored values: AddEdge widens them, while RemoveEdge has them rebuilt from the
 * remaining members, since a union cannot be narrowed from its result alone. When one member is
 * left, it receives the curve and the compound asks its B-rep to remove it.
 */
#include "geomlib/topology/GxCEdge.h"

#include <algorithm>

#include "geomlib/curves/GxCurve.h"
#include "geomlib/topology/GxBrep.h"

// A null first edge leaves the compound without a list, and AddEdge and RemoveEdge then refuse
// every edge. An edge passed twice is stored once.
GxCEdge::GxCEdge(GxEdge* first, GxEdge* second) {
  if (first == nullptr) return;
  m_pBrep = first->GetBrep();
  GxContext* context = m_pBrep != nullptr ? m_pBrep->GetContext() : GetContext();
  m_pEdges = new (context) GxTA<GxEdge*>();
  if (m_pEdges == nullptr) return;
  m_pEdges->Add(first);
  if (second != nullptr && second != first) m_pEdges->Add(second);
  SetCurve(first->GetCurve());
  GxSetGeometryOwner(GetCurve(), this);
  Recompute();
}

GxCEdge::~GxCEdge() {
  // Only the list is freed, not the edges it points to.
  delete m_pEdges;
  m_pEdges = nullptr;
}

// Starts from the first member instead of the stored values, so the result can also shrink.
// Members over [0, 2] and [1, 5] with tolerances 0.01 and 0.03 give [0, 5] and 0.03.
void GxCEdge::Recompute() {
  if (m_pEdges == nullptr || m_pEdges->GetCount() == 0) return;
  GxExtent1d interval = (*m_pEdges)[0]->GetInterval();
  double tolerance = (*m_pEdges)[0]->GetTolerance();
  for (uint32_t i = 1; i < m_pEdges->GetCount(); ++i) {
    const GxEdge* edge = (*m_pEdges)[i];
    interval.m_dMin = std::min(interval.m_dMin, edge->GetInterval().m_dMin);
    interval.m_dMax = std::max(interval.m_dMax, edge->GetInterval().m_dMax);
    tolerance = std::max(tolerance, edge->GetTolerance());
  }
  SetInterval(interval);
  SetToleranceValue(tolerance);
}

GxStatus GxCEdge::AddEdge(GxEdge* edge) {
  if (edge == nullptr || m_pEdges == nullptr || edge == this || edge->GetCurve() != GetCurve()) return kGxBadArgument;
  for (uint32_t i = 0; i < m_pEdges->GetCount(); ++i)
    if ((*m_pEdges)[i] == edge) return kGxBadArgument;
  const uint32_t count = m_pEdges->GetCount();
  m_pEdges->Add(edge);
  // The count shows whether the list really grew; if not, interval and tolerance stay untouched.
  if (m_pEdges->GetCount() != count + 1) return kGxOutOfMemory;
  GxExtent1d interval = GetInterval();
  interval.m_dMin = std::min(interval.m_dMin, edge->GetInterval().m_dMin);
  interval.m_dMax = std::max(interval.m_dMax, edge->GetInterval().m_dMax);
  SetInterval(interval);
  SetToleranceValue(std::max(GetTolerance(), edge->GetTolerance()));
  return kGxSuccess;
}

void GxCEdge::GetEdges(GxTA<GxEdge*>& edges) const {
  if (m_pEdges != nullptr) edges.Append(*m_pEdges);
}

GxStatus GxCEdge::RemoveEdge(GxEdge* edge) {
  if (edge == nullptr || m_pEdges == nullptr || m_pEdges->GetCount() == 0) return kGxBadArgument;
  // A slot equal to the count means not found; it also keeps the loop running until the first
  // match.
  uint32_t slot = m_pEdges->GetCount();
  for (uint32_t i = 0; i < m_pEdges->GetCount() && slot == m_pEdges->GetCount(); ++i)
    if ((*m_pEdges)[i] == edge) slot = i;
  if (slot == m_pEdges->GetCount()) return kGxBadArgument;
  m_pEdges->RemoveAt(slot);
  const uint32_t left = m_pEdges->GetCount();
  if (left > 1) {
    Recompute();
    return kGxSuccess;
  }
  if (left == 0) {
    // The removed edge was the only member: its values are the compound's.
    SetInterval(edge->GetInterval());
    SetToleranceValue(edge->GetTolerance());
    return kGxSuccess;
  }
  GxEdge* last = (*m_pEdges)[0];
  // Ownership moves to the last edge before the B-rep is asked to delete this compound, because no
  // member may be touched after that succeeds.
  GxSetGeometryOwner(GetCurve(), last);
  if (m_pBrep != nullptr && m_pBrep->RemoveCEdge(this) == kGxSuccess) return kGxSuccess;  // this is gone
  // The B-rep does not drop compounds now: the last edge owns the curve, so
  // the compound gives up both the curve and its member, which may be
  // destroyed before it, and waits for its B-rep to delete it.
  SetCurve(nullptr);
  m_pEdges->SetSize(0);
  return kGxSuccess;
}
