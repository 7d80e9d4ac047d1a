/*
 * Keeps a body's counted array of wire edges and puts an access step before its own methods touch
 * that array. Methods that change or hand out the array open editing access first, and the count
 * is read under a reading access object. Failures go through Fail, while the PRC forms are
 * forwarded to the shared topology services.
 */
#include "topology/QmWireBody.h"

#include "core/QmCountedArrays.h"
#include "core/QmCountedPtrLists.h"
#include "qmkgeom/QmKGeomTrace.h"
#include "topology/QmTopologyItemServices.h"

QM_CHECK_IDENTITY(QmWireBody, QmBody);

namespace {

uint32_t Fail(uint32_t status, int line) {
  QmKGeomTraceError(status, u"topology/wirebody", line, 0);
  return status;
}

}  // namespace

QmWireBody::~QmWireBody() { ClearCountedPtrArray(m_aWires); }

uint32_t QmWireBody::Create(QmTopoContext* context, uint8_t behaviour, QmWireBody*& out) {
  const uint32_t r = QmCreateAttachedBody(context, behaviour, out);
  return r != 0 ? Fail(r, __LINE__) : 0;
}

QmArrayBase<QmCstPtr<QmWireEdge>>& QmWireBody::GetWireEdges() {
  OpenEditingAccess();
  return m_aWires;
}

uint32_t QmWireBody::GetNumberOfWireEdges() const {
  // The access object stays alive until the count has been read; m_aWires can be empty while the
  // context is on disk.
  QmBodyReadingAccess access(*this);
  return m_aWires.m_uiCount;
}

uint32_t QmWireBody::AddWireEdge(const QmCstPtr<QmWireEdge>& wireEdge) {
  OpenEditingAccess();
  AddToCountedPtrArray(m_aWires, wireEdge.Get());
  return 0;
}

uint32_t QmWireBody::SetWireEdge(uint32_t index, const QmCstPtr<QmWireEdge>& wireEdge) {
  // Access comes before the range check, because the check relies on the array's real count. With
  // three wire edges, index 2 is replaced and index 3 is refused.
  OpenEditingAccess();
  if (index >= m_aWires.m_uiCount) {
    Fail(200, __LINE__);
    return 0xFFFFFFFFu;
  }
  m_aWires.m_pData[index] = wireEdge;
  return 0;
}

uint32_t QmWireBody::Serialize(QmSerialization&) { return 0; }

uint32_t QmWireBody::Deserialize(QmDeserialization&) { return 1; }

// ---- PRC and native forms ----------------------------------------------------------

uint32_t QmWireBody::SerializePRC(QmSerialization& writer) { return ForwardTopologySerializePRC(*this, writer); }
uint32_t QmWireBody::PrepareSerializationPRC(QmSerialization& writer) {
  return ForwardTopologyPrepareSerializationPRC(*this, writer);
}
uint32_t QmWireBody::DeserializePRC(QmDeserialization& reader) { return ForwardTopologyDeserializePRC(*this, reader); }
