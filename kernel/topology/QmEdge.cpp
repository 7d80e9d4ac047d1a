/*
 * Links a wire edge to its two end vertices and answers questions that lead upward into the body.
 * This class keeps no list of its co-edges, so GetCoEdges asks the body's father map, and the
 * curve and surface lookups build on that answer. An edge with its own 3D curve returns it without
 * needing a body; otherwise the first co-edge supplies a cached one.
 */
#include "topology/QmEdge.h"

#include <vector>

#include "topology/QmBrepData.h"
#include "topology/QmCoEdge.h"
#include "topology/QmFace.h"
#include "topology/QmLoop.h"
#include "topology/QmTopologyItemServices.h"
#include "topology/QmTopologyStatus.h"

QM_CHECK_IDENTITY(QmEdge, QmWireEdge);

namespace {

constexpr const char16_t* kUnit = u"topology/edge";

}  // namespace

// Both interface destructors are defined out of line here, ICoEdge's included; a second definition
// in another source would clash at link time.
Kernel::Topology::IEdge::~IEdge() = default;
Kernel::Topology::ICoEdge::~ICoEdge() = default;

QmEdge::QmEdge(QmVertex* start, QmVertex* end, QmgCurve* curve, const QmgInterval& interval, double tolerance)
    : QmWireEdge(curve, interval), m_pStartVertex(start), m_pEndVertex(end), m_dTolerance(tolerance) {}

// The explicit resets release start before end; left to the members' own destructors, the end
// vertex would go first. The base class follows.
QmEdge::~QmEdge() {
  m_pStartVertex.Reset();
  m_pEndVertex.Reset();
}

bool QmEdge::IsEmpty() const { return m_pStartVertex && m_pEndVertex; }

// One call clears one slot. On a closed edge the first call clears the start, and a second is
// needed to clear the end.
uint32_t QmEdge::RemoveChild(QmTopoItem* child) {
  if (child != nullptr && m_pStartVertex.Get() == child) {
    m_pStartVertex.Reset();
    return kQmTopoOk;
  }
  if (child != nullptr && m_pEndVertex.Get() == child) {
    m_pEndVertex.Reset();
    return kQmTopoOk;
  }
  return kQmTopoNotFound;
}

uint32_t QmEdge::FindFather(uint32_t typeId, const QmTopoItem* item, QmTopoItem*& father) const {
  father = nullptr;
  if (typeId != kQmTypeTopoEdge) return kQmTopoNotFound;
  // Success with a null father means "not found here", so callers must test father as well as the
  // status.
  if (item == nullptr) return kQmTopoOk;
  if (item == static_cast<const QmTopoItem*>(this) ||
      (item == m_pStartVertex.Get() || item == m_pEndVertex.Get()))
    father = const_cast<QmEdge*>(this);
  return kQmTopoOk;
}

uint32_t QmEdge::GetCoEdges(QmBrepData* body, QmCountedPtrArray<QmCoEdge>& out) const {
  out.Clear();
  if (body == nullptr) return kQmTopoNotFound;
  std::vector<QmTopoItem*> fathers;
  const uint32_t status = body->GetCoEdgesOfEdge(this, fathers);
  if (status != kQmTopoOk) return status;
  // The map returns general items, so the kind is tested before the downcast and other entries are
  // dropped.
  for (QmTopoItem* father : fathers)
    if (father != nullptr && father->IsKindOf(kQmTypeTopoCoEdge)) out.Append(static_cast<QmCoEdge*>(father));
  return kQmTopoOk;
}

uint32_t QmEdge::GetCoEdges(QmBrepData* body, QmTArray<Kernel::Topology::ICoEdge*>& out) const {
  out.SetCapacity(0);
  QmCountedPtrArray<QmCoEdge> coEdges;
  const uint32_t status = GetCoEdges(body, coEdges);
  if (status != kQmTopoOk) {
    if (body != nullptr) QmTopoTrace(status, kUnit, __LINE__);
    return status;
  }
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    // The counted references end with this function; the plain pointers handed out keep nothing
    // alive.
    QmCoEdge* coEdge = coEdges.GetAt(i);
    if (coEdge != nullptr) out.Append(coEdge);
  }
  return kQmTopoOk;
}

uint32_t QmEdge::GetOrComputeCurve(QmBrepData* body, QmgCurve*& out) const {
  out = m_pCurve.Get();
  if (out != nullptr) return kQmTopoOk;
  if (body == nullptr) return kQmTopoNotFound;
  QmCountedPtrArray<QmCoEdge> coEdges;
  const uint32_t status = GetCoEdges(body, coEdges);
  if (status != kQmTopoOk) return status;
  // An edge that no co-edge uses is not an error: the status is 0 and the curve stays null.
  if (coEdges.GetCount() == 0 || coEdges.GetAt(0) == nullptr) return kQmTopoOk;
  QmCstPtr<QmgCurve> cached;
  const uint32_t computed = coEdges.GetAt(0)->GetCached3DCurve(cached, body);
  // The co-edge keeps the curve alive; the plain pointer is what callers get.
  out = cached.Get();
  return computed;
}

uint32_t QmEdge::GetSurfaces(QmBrepData* body, QmTArray<QmgSurface*>& out) const {
  out.SetCapacity(0);
  if (body == nullptr) return kQmTopoNotFound;
  QmCountedPtrArray<QmCoEdge> coEdges;
  const uint32_t status = GetCoEdges(body, coEdges);
  if (status != kQmTopoOk) return status;
  // A seam edge used twice by one face lists that face's surface twice.
  for (uint32_t i = 0; i < coEdges.GetCount(); ++i) {
    const QmLoop* loop = coEdges.GetAt(i) != nullptr ? coEdges.GetAt(i)->GetLoop() : nullptr;
    QmFace* face = nullptr;
    // The face is the loop's first father; a co-edge outside any face
    // gives a null entry, so that entries follow the co-edges.
    if (loop != nullptr) loop->GetFace(body, face);
    out.Append(face != nullptr ? face->GetSurface() : nullptr);
  }
  return kQmTopoOk;
}

uint32_t QmEdge::Accept(ZRVQVisitor& visitor) {
  uint32_t status = EnterTopologyItem(visitor, QmTopoVisitKind::Edge, *this);
  if (status != 0) return status;
  if (QmVertex* start = m_pStartVertex.Get(); start != nullptr) {
    status = start->Accept(visitor);
    if (status != 0) return status;
    if (QmVertex* end = m_pEndVertex.Get(); end != nullptr) {
      status = end->Accept(visitor);
      if (status != 0) return status;
    }
  }
  return LeaveTopologyItem(visitor, QmTopoVisitKind::Edge, *this);
}
