#pragma once
// QmWireBody: a body of wire edges (type id 1000019, PRC type 157).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmBody.h"
#include "topology/QmWireEdge.h"

class QM_KERNEL_API QmWireBody : public QmBody {
  QM_IDENTITY(QmWireBody)

 public:
  QmWireBody() = default;
  QmWireBody(const QmWireBody&) = delete;
  QmWireBody& operator=(const QmWireBody&) = delete;
  // Releases the wire edges.
  ~QmWireBody() override;

  // A new body attached to the context (or to a new one with the
  // behaviour), handed out with count 0; out stays null on failure.
  static uint32_t Create(QmTopoContext* context, uint8_t behaviour, QmWireBody*& out);

  // Editing access, then the wire-edge array.
  QmArrayBase<QmCstPtr<QmWireEdge>>& GetWireEdges();
  // The array without any access step.
  QmArrayBase<QmCstPtr<QmWireEdge>>& GetWireEdgeStorage() { return m_aWires; }
  // Reading access; the count.
  uint32_t GetNumberOfWireEdges() const;
  // Editing access; appends (counted). 0.
  uint32_t AddWireEdge(const QmCstPtr<QmWireEdge>& wireEdge);
  // Editing access; counted assignment: 0; -1 (traced 200) when the index
  // is not below the count.
  uint32_t SetWireEdge(uint32_t index, const QmCstPtr<QmWireEdge>& wireEdge);
  // PRC form (bodies in the PRC serialization of topology).
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;

  // Native form: nothing written, 0; reading answers 1.
  uint32_t Serialize(QmSerialization& writer) override;
  uint32_t Deserialize(QmDeserialization& reader) override;

  // Counted block (QmCountedArrays.h); emptied by the out-of-core store
  // while the context is on disk.
  QmArrayBase<QmCstPtr<QmWireEdge>> m_aWires;
};
