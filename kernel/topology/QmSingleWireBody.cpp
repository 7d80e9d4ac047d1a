/*
 * Holds a single counted wire edge as a body and gives access to it, its curve and its compressed
 * form. Methods that replace the wire edge open editing access first, and SwapContent takes
 * reading access on both bodies before it exchanges anything. PRC reading and writing is forwarded
 * to shared topology functions, while the native form carries no data.
 */
#include "topology/QmSingleWireBody.h"
#include "topology/QmCompressedBrepServices.h"

#include "qmkgeom/QmKGeomTrace.h"
#include "topology/QmTopologyItemServices.h"
#include "qmkgeom/QmgCurve.h"
#include "topology/QmCopyTopology.h"
#include "topology/QmGeometryCopyMap.h"

QM_CHECK_IDENTITY(QmSingleWireBody, QmBody);

namespace {

uint32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, u"topology/singlewirebody", line, 0);
  return status;
}

}  // namespace

QmSingleWireBody::~QmSingleWireBody() { ReleaseCountedPtr(m_pWireEdge); }

uint32_t QmSingleWireBody::Create(QmTopoContext* context, uint8_t behaviour, QmSingleWireBody*& out) {
  const uint32_t r = QmCreateAttachedBody(context, behaviour, out);
  return r != 0 ? Fail(r, __LINE__) : 0;
}

uint32_t QmSingleWireBody::GetCompressedPRCType() const { return 155; }

bool QmSingleWireBody::IsBodyEmpty() const {
  if (const QmTopoContext* context = GetTopoContext(); context != nullptr && !context->IsInMemory()) return false;
  return !m_pWireEdge;
}

uint32_t QmSingleWireBody::SerializeCompressed(QmSerialization& writer) {
  // 1 when written compressed; otherwise the caller writes the plain form.
  auto* write = CompressedBrepServices().writeCompressedWireBody;
  if (write == nullptr) return 0xFFFFFFFFu;
  // Every coder answer other than 1 becomes 0, so 0xFFFFFFFF is left to mean that no coder is
  // installed.
  return write(writer, *this) == 1 ? 1 : 0;
}

// The reference lets the caller replace the wire edge directly, which is why access is opened
// before it is handed out.
QmCstPtr<QmWireEdge>& QmSingleWireBody::GetWireEdges() {
  OpenEditingAccess();
  return m_pWireEdge;
}

uint32_t QmSingleWireBody::GetCurves(QmTArray<QmgCurve*>& out) const {
  out.m_uiCount = 0;
  if (m_pWireEdge && m_pWireEdge->GetCurve() != nullptr) out.Append(m_pWireEdge->GetCurve());
  return 0;
}

uint32_t QmSingleWireBody::SetWireEdge(const QmCstPtr<QmWireEdge>& wireEdge) {
  OpenEditingAccess();
  m_pWireEdge = wireEdge;
  return 0;
}

uint32_t QmSingleWireBody::TrimCurveToInterval() {
  OpenEditingAccess();
  // Without a wire edge, or when the interval already is the curve's own, there is nothing to trim
  // and the result is 0.
  if (!m_pWireEdge || m_pWireEdge->IsCurveInterval()) return 0;
  QmGeometryCopyMap map;
  QmWireEdge* copied = nullptr;
  if (const uint32_t r = CopyWireEdge(*m_pWireEdge, map, copied); r != 0) return Fail(r, __LINE__);
  // Takes ownership at once, so the failure return below releases the copy. The body's own wire
  // edge is replaced only after the trim has succeeded.
  QmCstPtr<QmWireEdge> copy(copied);
  QmgCurve* curve = copy->GetCurve();
  const QmgInterval interval = m_pWireEdge->GetInterval();
  if (curve == nullptr || curve->SetInterval(interval) != 0) return Fail(0xFFFFFFFFu, __LINE__);
  // The copy's stored interval is now the whole of its trimmed curve.
  copy->m_interval = QmgInterval();
  m_pWireEdge = copy;
  return 0;
}

uint32_t QmSingleWireBody::SwapContent(QmSingleWireBody& other) {
  if (&other == this) return 0;
  QmBodyReadingAccess mine(*this);
  QmBodyReadingAccess theirs(other);
  std::swap(m_pWireEdge, other.m_pWireEdge);
  // The flag bytes go with the contexts: if either body has none, only the wire edges change
  // places.
  if (m_pTopoContext && other.m_pTopoContext) {
    QmSwapTopoContexts(*this, other);
    std::swap(m_ucFlags, other.m_ucFlags);
  }
  return 0;
}

uint32_t QmSingleWireBody::Serialize(QmSerialization&) { return 0; }

uint32_t QmSingleWireBody::Deserialize(QmDeserialization&) { return 1; }

// ---- PRC and native forms ----------------------------------------------------------

uint32_t QmSingleWireBody::SerializePRC(QmSerialization& writer) { return ForwardTopologySerializePRC(*this, writer); }
uint32_t QmSingleWireBody::PrepareSerializationPRC(QmSerialization& writer) {
  return ForwardTopologyPrepareSerializationPRC(*this, writer);
}
uint32_t QmSingleWireBody::DeserializePRC(QmDeserialization& reader) { return ForwardTopologyDeserializePRC(*this, reader); }
