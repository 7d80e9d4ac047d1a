#pragma once
// QmSingleWireBody: the body of a curve item, one wire edge (type id
// 1000018, PRC type 153, compressed PRC type 155).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "topology/QmBody.h"
#include "topology/QmWireEdge.h"

class QmgCurve;

class QM_KERNEL_API QmSingleWireBody : public QmBody {
  QM_IDENTITY(QmSingleWireBody)

 public:
  QmSingleWireBody() = default;
  QmSingleWireBody(const QmSingleWireBody&) = delete;
  QmSingleWireBody& operator=(const QmSingleWireBody&) = delete;
  // Releases the wire edge.
  ~QmSingleWireBody() override;

  // A new body attached to the context (or to a new one with the
  // behaviour), handed out with count 0; out stays null on failure.
  static uint32_t Create(QmTopoContext* context, uint8_t behaviour, QmSingleWireBody*& out);

  uint32_t GetCompressedPRCType() const override;
  // False while the context is swapped out (nothing is loaded to look);
  // else true without wire edge.
  bool IsBodyEmpty() const override;
  // The compressed form, written by the compressed B-rep coder
  // (topology/QmCompressedBrepServices.h): 1 when written; any other
  // answer leaves the plain form to the caller (0xFFFFFFFF without coder).
  uint32_t SerializeCompressed(QmSerialization& writer) override;

  // Editing access, then the wire edge.
  QmCstPtr<QmWireEdge>& GetWireEdges();
  // The same without any access step.
  QmCstPtr<QmWireEdge>& GetWireEdgeStorage() { return m_pWireEdge; }
  QmWireEdge* GetWireEdge() const { return m_pWireEdge.Get(); }
  // The wire edge's curve (plain) when there is one; the output is emptied
  // first. 0.
  uint32_t GetCurves(QmTArray<QmgCurve*>& out) const;
  // Editing access; counted assignment. 0.
  uint32_t SetWireEdge(const QmCstPtr<QmWireEdge>& wireEdge);
  // Makes the wire edge's interval the whole of its curve: the wire edge is
  // replaced by a copy whose curve is trimmed to the interval. 0, or -1.
  uint32_t TrimCurveToInterval();
  // Swaps the wire edges, and when both have a context the contexts and
  // the flag bytes. 0.
  uint32_t SwapContent(QmSingleWireBody& other);
  // PRC form (bodies in the PRC serialization of topology).
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;

  // Native form: nothing written, 0; reading answers 1.
  uint32_t Serialize(QmSerialization& writer) override;
  uint32_t Deserialize(QmDeserialization& reader) override;

  QmCstPtr<QmWireEdge> m_pWireEdge;
};
