#include "topology/QmBody.h"

#include <cmath>

#include "base/QmStrongAssertFailed.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "qmkgeom/QmgObjectWithAdditionalData.h"
#include "topology/QmTopologyItemServices.h"

QM_CHECK_IDENTITY(QmBody, QmTopoItem);

namespace {

uint32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, u"topology/body", line, 0);
  return status;
}

const QmTopoContext& RequireContext(const QmBody& body) {
  const QmTopoContext* context = body.GetTopoContext();
  if (context == nullptr) ThrowStrongAssertFailed();
  return *context;
}

}  // namespace

QmBody::QmBody(const QmBody& other) : QmTopoItem() {
  QmgObjectWithAdditionalData::operator=(other);
}

QmBody::~QmBody() {
  if (m_pTopoContext) m_pTopoContext->UnregisterBody(this);
  ReleaseCountedPtr(m_pTopoContext);
}

uint32_t QmBody::SerializeCompressed(QmSerialization&) { return 0; }

uint32_t QmBody::GetCompressedPRCType() const { return 140; }

bool QmBody::IsBodyEmpty() const { return true; }

void QmBody::OpenEditingAccess() const {
  QmTopoContext* context = m_pTopoContext.Get();
  if (context == nullptr) return;
  context->LoadFromDisk();
  context->SetModified(true);
}

double QmBody::GetScale() const { return m_pTopoContext ? m_pTopoContext->m_dScale : 1.0; }

double QmBody::GetTolerance() const { return m_pTopoContext ? m_pTopoContext->m_dTolerance : 0.0; }

uint8_t QmBody::GetContextBehaviour() const { return RequireContext(*this).m_ucBehaviour; }
bool QmBody::IsOuterLoopFirst() const { return (GetContextBehaviour() & 0x01) != 0; }
bool QmBody::IsNoClamp() const { return (GetContextBehaviour() & 0x02) != 0; }
bool QmBody::IsNoSplit() const { return (GetContextBehaviour() & 0x04) != 0; }
bool QmBody::HasNonNurbs() const { return (GetContextBehaviour() & 0x08) != 0; }
bool QmBody::IsCompressed() const { return RequireContext(*this).m_bCompressed; }

namespace {

// Stores the value in a context that only the body uses; a shared context
// keeps its value (0 when it already holds exactly that value, else -1).
uint32_t StoreContextValue(const QmBody& body, QmTopoContext* context, double& slot, double value) {
  if (context == nullptr) return 0;
  if (context->GetNumberOfBodies() == 1) {
    if (context->GetBody(0) != &body) return 0xFFFFFFFFu;
    slot = value;
    return 0;
  }
  return slot == value ? 0 : 0xFFFFFFFFu;
}

}  // namespace

// A scale must be finite and positive, a tolerance finite and not
// negative; anything else is refused (200) and the context keeps its value.
uint32_t QmBody::SetScale(const double& scale) {
  QmTopoContext* context = m_pTopoContext.Get();
  if (context == nullptr) return 0;
  if (!std::isfinite(scale) || !(scale > 0.0)) return Fail(200, __LINE__);
  return StoreContextValue(*this, context, context->m_dScale, scale);
}

uint32_t QmBody::SetTolerance(double tolerance) {
  QmTopoContext* context = m_pTopoContext.Get();
  if (context == nullptr) return 0;
  if (!std::isfinite(tolerance) || !(tolerance >= 0.0)) return Fail(200, __LINE__);
  return StoreContextValue(*this, context, context->m_dTolerance, tolerance);
}

uint32_t QmBody::SetTopoContext(const QmCstPtr<QmTopoContext>& context) {
  if (m_pTopoContext.Get() == context.Get()) return 0;
  // The new context is held first: it may be reachable only through the
  // old one's bodies.
  QmCstPtr<QmTopoContext> incoming = context;
  if (m_pTopoContext) {
    if (const int32_t r = m_pTopoContext->UnregisterBody(this); r != 0)
      return Fail(static_cast<uint32_t>(r), __LINE__);
    ReleaseCountedPtr(m_pTopoContext);
  }
  if (incoming) {
    if (const int32_t r = incoming->RegisterBody(this); r != 0) return Fail(static_cast<uint32_t>(r), __LINE__);
    m_pTopoContext = incoming;
  }
  return 0;
}

uint32_t QmBody::AttachTopoContext(QmTopoContext* context, uint8_t behaviour) {
  if (context != nullptr) {
    if (context->m_ucBehaviour != behaviour) return Fail(0xFFFFFFFFu, __LINE__);
    return SetTopoContext(QmCstPtr<QmTopoContext>(context));
  }
  QmCstPtr<QmTopoContext> created(new QmTopoContext(behaviour));
  return SetTopoContext(created);
}

QmBodyReadingAccess::QmBodyReadingAccess(const QmBody& body) : m_oGuard(body.GetTopoContext()) {
  if (QmTopoContext* context = body.GetTopoContext(); context != nullptr) context->LoadFromDisk();
}
