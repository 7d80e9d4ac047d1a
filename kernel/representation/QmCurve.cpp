/*
 * Implements a curve item as a thin layer over its wire body: questions about the curve go from
 * the item to the body, to its wire edge and then to the curve. Most steps call a function from
 * the CurveBodyServices or BrepDataServices table, so each entry is tested before use and a
 * missing one yields kQmStatusNotImplemented or a neutral value. Whenever the item gains a body it
 * also registers itself as the body's owner, and it gives that ownership up before dropping the
 * body. Failures of the geometry edits are traced with their line as they are returned.
 */
#include "representation/QmCurve.h"

#include <cmath>

#include "core/QmEntityRootServices.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgTypeIds.h"
#include "representation/QmBodyOwnership.h"
#include "representation/QmCurveBodyServices.h"
#include "topology/QmBrepDataServices.h"
#include "topology/QmTopoContext.h"
#include "topology/QmWireEdge.h"

QM_CHECK_IDENTITY(QmCurve, QmRepresentationItem);

namespace {
constexpr const char16_t* kSource = u"representation/curve";

QmCurveBodyServices& Services() { return CurveBodyServices(); }

constexpr QmKGeomUnitTrace<uint32_t> Traced{kSource};

// A new body in the context (or one of its own) given the edge over the
// whole curve; null when either cannot be had.
uint32_t MakeBody(QmgCurve& curve, QmTopoContext* context, QmCstPtr<QmSingleWireBody>& out) {
  QmCurveBodyServices& s = Services();
  // All three entries are tested before anything is created, so a partly filled table leaves no
  // edge or body behind.
  if (s.createWireBody == nullptr || s.newWireEdge == nullptr || s.setWireEdge == nullptr)
    return kQmStatusNotImplemented;
  // The edge comes before the body, so a curve that yields no edge creates no body in the caller's
  // context. The counted pointer frees the edge on every early return.
  QmCstPtr<QmWireEdge> edge(s.newWireEdge(curve));
  if (!edge) return 200;
  const uint8_t behaviour =
      context != nullptr && s.contextBehaviour != nullptr ? s.contextBehaviour(*context) : 0;
  QmSingleWireBody* body = nullptr;
  const uint32_t status = s.createWireBody(context, behaviour, body);
  if (status != 0) return status;
  // The body arrives with count 0; storing it in out makes the item its first holder before the
  // edge is attached.
  out = body;
  return s.setWireEdge(*out, edge.Get());
}
}  // namespace

double GetCurveRecordContextScale(const QmCurveRecord& record) {
  if (record.m_pContext == nullptr) return 1.0;
  const int32_t bodies = record.m_pContext->GetNumberOfBodies();
  const QmBrepDataServices& s = BrepDataServices();
  // The scale belongs to the context; any of its bodies answers it.
  if (bodies > 0 && s.getScale != nullptr) return s.getScale(*record.m_pContext->GetBody(0));
  return 1.0;
}

QmCurve::QmCurve(QmgCurve* curve, QmTopoContext* context) {
  if (curve == nullptr) return;
  // A constructor has no status to return, so a failed MakeBody shows only in the trace and in a
  // missing body or edge.
  Traced(MakeBody(*curve, context, m_pBody), __LINE__);
  TakeBodyOwnership();
}

// The copy gets a body of its own, so later edits of one item's edge do not reach the other. When
// no copy function is registered the error is traced and the new item stays without a body.
QmCurve::QmCurve(const QmCurve& other) : QmRepresentationItem(other) {
  if (!other.m_pBody) return;
  QmCurveBodyServices& s = Services();
  if (s.copyWireBody == nullptr) {
    QmKGeomTraceError(kQmStatusNotImplemented, kSource, __LINE__, 0);
    return;
  }
  m_pBody = s.copyWireBody(*other.m_pBody);
  TakeBodyOwnership();
}

// The item's body names the item as its owner, as a body read from a file
// does, so that links into the body follow the item (clones, lookups).
void QmCurve::TakeBodyOwnership() {
  // Does nothing without a body, so callers may run it straight after a body creation or copy that
  // failed.
  if (auto* setOwner = BrepDataServices().setOwnerItem; m_pBody && setOwner != nullptr) setOwner(*m_pBody, this);
}

QmCurve::~QmCurve() {
  m_pTessellation = nullptr;
  // Ownership is given up while m_pBody still holds the body: other holders can keep the body
  // alive after this item is gone, and the pointer passed here must still be valid.
  ReleaseBodyOwnership(m_pBody.Get(), this);
  m_pBody = nullptr;
}

uint32_t QmCurve::Create(QmgCurve* curve, const QmgInterval* interval, QmTopoContext* context, QmCurve*& out) {
  out = nullptr;
  if (curve == nullptr) return Traced(200, __LINE__);
  // Not counted while it is built: it goes out with count 0.
  auto* item = new QmCurve(curve, context);
  if (interval != nullptr) {
    QmWireEdge* edge = item->GetWireEdge();
    QmCurveBodyServices& s = Services();
    // Status 200 stands when the item has no edge, which is also how a body that could not be
    // built is noticed here.
    uint32_t status = 200;
    if (edge != nullptr)
      status = s.setEdgeInterval != nullptr ? s.setEdgeInterval(*edge, *interval) : kQmStatusNotImplemented;
    if (status != 0) {
      // Nothing has counted the item yet, so it is deleted directly instead of being released; out
      // is still null from the top.
      delete item;
      return Traced(status, __LINE__);
    }
  }
  out = item;
  return 0;
}

QmCurveRecord QmCurve::GetCurveAndInterval(const QmCurve& item) {
  QmCurveRecord record;
  QmWireEdge* edge = item.GetWireEdge();
  // Without an edge the record keeps its defaults, 1.0 to -1.0, which read as an empty interval.
  // Past this point the body exists, because GetWireEdge answers null without one, so m_pBody can
  // be dereferenced below.
  if (edge == nullptr) return record;
  QmCurveBodyServices& s = Services();
  record.m_pCurve = s.edgeCurve != nullptr ? s.edgeCurve(*edge) : nullptr;
  const QmgInterval interval = item.GetInterval();
  record.m_dStart = interval.m_dMin;
  record.m_dEnd = interval.m_dMax;
  record.m_pContext = item.m_pBody->GetTopoContext();
  return record;
}

QmWireEdge* QmCurve::GetWireEdge() const {
  if (!m_pBody) return nullptr;
  QmCurveBodyServices& s = Services();
  return s.getWireEdge != nullptr ? s.getWireEdge(*m_pBody) : nullptr;
}

// ---- slots of the representation item ---------------------------------------

uint32_t QmCurve::ComputeBoundingBox(QmgBox& box, int32_t flag) {
  QmCurveBodyServices& s = Services();
  // Tested before the table entry, so an item without a curve answers 200 even when no box
  // function is registered.
  if (GetCurve() == nullptr) return Traced(200, __LINE__);
  return s.computeBoundingBox != nullptr ? s.computeBoundingBox(*this, box, flag) : kQmStatusNotImplemented;
}

uint32_t QmCurve::ComputeTessellation(QmGraphicParameters& parameters) {
  QmCurveBodyServices& s = Services();
  return s.computeTessellation != nullptr ? s.computeTessellation(*this, parameters) : kQmStatusNotImplemented;
}

uint32_t QmCurve::Tessellate(uint32_t options, QmProductTessellation& job) {
  QmCurveBodyServices& s = Services();
  return s.tessellate != nullptr ? s.tessellate(*this, options, job) : kQmStatusNotImplemented;
}

uint32_t QmCurve::ExtractParameters(QmExtractParameters& parameters) {
  QmCurveBodyServices& s = Services();
  return s.extractParameters != nullptr ? s.extractParameters(*this, parameters) : kQmStatusNotImplemented;
}

uint32_t QmCurve::ConvertTessellation(QmTessellationRequest& request) {
  QmCurveBodyServices& s = Services();
  return s.convertTessellation != nullptr ? s.convertTessellation(*this, request) : kQmStatusNotImplemented;
}

// An item without a body and an unregistered entry both count as having no geometry.
bool QmCurve::HasNoGeometry() const {
  if (!m_pBody) return true;
  QmCurveBodyServices& s = Services();
  return s.isBodyEmpty != nullptr ? s.isBodyEmpty(*m_pBody) : true;
}

QmCurve* QmCurve::Clone() const { return new QmCurve(*this); }

uint32_t QmCurve::SetTessellation(QmBaseTessData* tessellation) {
  if (tessellation == nullptr) return RemoveTessellation(false);
  // The kind test is what makes the static_cast below valid. A refused object leaves the present
  // tessellation in place.
  if (!tessellation->IsKindOf(qm::ident::TypeOf<qm::ident::Qm3DWireTessData>())) return Traced(200, __LINE__);
  m_pTessellation = static_cast<Qm3DWireTessData*>(tessellation);
  return 0;
}

uint32_t QmCurve::RemoveTessellation(bool) {
  m_pTessellation = nullptr;
  return 0;
}

uint32_t QmCurve::CollectGeometry(QmTArray<QmBody*>& geometry) {
  // The list receives a bare pointer, valid only while something still holds the body.
  if (m_pBody) geometry.Append(m_pBody.Get());
  return 0;
}

uint32_t QmCurve::Accept(ZRVQVisitor& visitor) {
  // The hold spans both calls. A nonzero code from the base visit ends it before the item is
  // presented as a curve.
  const HoldDuringCall hold(*this);
  const uint32_t code = QmRepresentationItem::Accept(visitor);
  if (code != 0) return code;
  return AcceptAs(visitor, QmItemVisitKind::Curve);
}

// ---- the curve ----------------------------------------------------------------

uint32_t QmCurve::SetCurve(QmgCurve* curve) {
  if (curve == nullptr) {
    ReleaseBodyOwnership(m_pBody.Get(), this);
    m_pBody = nullptr;
    return 0;
  }
  // Compared by address, so passing the item's present curve keeps its interval; an equal curve in
  // another object goes on to replace the edge.
  if (curve == GetCurve()) return 0;
  QmCurveBodyServices& s = Services();
  if (!m_pBody) {
    // No context is passed, so the new body gets one of its own.
    const uint32_t status = Traced(MakeBody(*curve, nullptr, m_pBody), __LINE__);
    TakeBodyOwnership();
    return status;
  }
  if (s.newWireEdge == nullptr || s.setWireEdge == nullptr) return Traced(kQmStatusNotImplemented, __LINE__);
  QmCstPtr<QmWireEdge> edge(s.newWireEdge(*curve));
  if (!edge) return Traced(200, __LINE__);
  // An existing body is kept and only its edge is replaced, so the body and its context remain
  // those the item had before.
  return Traced(s.setWireEdge(*m_pBody, edge.Get()), __LINE__);
}

QmgCurve* QmCurve::GetCurve() const {
  QmWireEdge* edge = GetWireEdge();
  QmCurveBodyServices& s = Services();
  return edge != nullptr && s.edgeCurve != nullptr ? s.edgeCurve(*edge) : nullptr;
}

double QmCurve::GetScale() const {
  auto* getScale = BrepDataServices().getScale;
  return m_pBody && getScale != nullptr ? getScale(*m_pBody) : 1.0;
}

uint32_t QmCurve::SetScale(const double* scale) {
  if (!m_pBody || scale == nullptr) return Traced(200, __LINE__);
  auto* setScale = BrepDataServices().setScale;
  return Traced(setScale != nullptr ? setScale(*m_pBody, *scale) : kQmStatusNotImplemented, __LINE__);
}

QmgInterval QmCurve::GetInterval() const {
  QmWireEdge* edge = GetWireEdge();
  QmCurveBodyServices& s = Services();
  return edge != nullptr && s.edgeInterval != nullptr ? s.edgeInterval(*edge) : QmgInterval();
}

bool QmCurve::IsComposite() const {
  const QmgCurve* curve = GetCurve();
  return curve != nullptr && curve->IsKindOf(kQmgTypeCompositeCurve);
}

bool QmCurve::IsPolyLine() const {
  const QmgCurve* curve = GetCurve();
  return curve != nullptr && curve->IsKindOf(kQmgTypePolyline);
}

bool QmCurve::IsTrimmed() const {
  QmWireEdge* edge = GetWireEdge();
  if (edge == nullptr) return false;
  QmCurveBodyServices& s = Services();
  // Trimmed means that the edge does not use the curve's own interval. No edge, or no registered
  // test, answers false.
  return s.isCurveInterval != nullptr ? !s.isCurveInterval(*edge) : false;
}

uint32_t QmCurve::ScaleGeometry(double factor) {
  if (!m_pBody) return Traced(200, __LINE__);
  // The present scale enters the product: scale 2.0 with factor 0.5 gives 1.0 and returns without
  // touching the body, while factor 3.0 passes 6.0 to scaleBody.
  const double k = GetScale() * factor;
  if (std::fabs(k - 1.0) < 1e-12) return 0;
  QmCurveBodyServices& s = Services();
  // The counted pointer itself is passed, since scaling may put another body in it; a pointer
  // taken earlier from GetBody may then no longer be this item's body.
  return Traced(s.scaleBody != nullptr ? s.scaleBody(m_pBody, k) : kQmStatusNotImplemented, __LINE__);
}

uint32_t QmCurve::TransformGeometry(const QmTransformation3d& t, double value) {
  if (!m_pBody) return Traced(200, __LINE__);
  QmCurveBodyServices& s = Services();
  return Traced(s.transformBody != nullptr ? s.transformBody(*m_pBody, t, value) : kQmStatusNotImplemented,
                __LINE__);
}

void QmCurve::SetCompressed(bool compressed) {
  // The setting belongs to the context and not to the item, so it reaches whatever else shares
  // that context.
  if (!m_pBody || m_pBody->GetTopoContext() == nullptr) return;
  QmCurveBodyServices& s = Services();
  if (s.setCompressed != nullptr) s.setCompressed(*m_pBody->GetTopoContext(), compressed);
}

uint32_t QmCurve::RestrictCurveToInterval() {
  if (!m_pBody) return Traced(200, __LINE__);
  QmCurveBodyServices& s = Services();
  return Traced(
      s.restrictCurveToInterval != nullptr ? s.restrictCurveToInterval(*m_pBody) : kQmStatusNotImplemented,
      __LINE__);
}
