#pragma once
// QmWireEdge: a bounded piece of a 3D curve, the element of the wire
// bodies (type id 1000017, PRC 145): a counted curve of the sibling library
// and a parameter interval on it. The empty interval [1, -1] stands for the
// whole curve; a stored interval is otherwise a sub-interval of the curve's
// own one. Parameters are compared with the absolute tolerance 1e-12.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTopoItem.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgInterval.h"

class QM_KERNEL_API QmWireEdge : public QmTopoItem {
  QM_IDENTITY(QmWireEdge)

 public:
  // No curve, interval [1, -1].
  QmWireEdge() = default;
  // Takes a reference on the curve.
  QmWireEdge(QmgCurve* curve, const QmgInterval& interval);
  QmWireEdge(const QmWireEdge&) = delete;
  QmWireEdge& operator=(const QmWireEdge&) = delete;
  // Releases the curve.
  ~QmWireEdge() override;

  // No child: RemoveChild 22.
  uint32_t RemoveChild(QmTopoItem* child) override;

  QmgCurve* GetCurve() const { return m_pCurve.Get(); }
  // Replaces the curve (counted). A stored interval that equals the new
  // curve's own interval exactly becomes [1, -1]; any other stays.
  void SetCurve(QmgCurve* curve);
  // The curve's own interval when there is a curve and IsCurveInterval,
  // otherwise the stored interval.
  QmgInterval GetInterval() const;
  const QmgInterval& GetStoredInterval() const { return m_interval; }
  // True without curve, for an empty stored interval, or when both ends of
  // the stored interval lie within 1e-12 of those of the curve's interval.
  bool IsCurveInterval() const;
  // Without curve the interval is stored (0). With a curve of interval
  // [a, b]: an interval with both ends inside [a, b] is stored ([1, -1]
  // when it is [a, b] exactly), 0; a valid interval around [a, b] stores
  // nothing, 0; any other gives -1 and stores nothing.
  uint32_t SetInterval(const QmgInterval& interval);

  // PRC and native forms (bodies in the PRC serialization of topology).
  uint32_t SerializePRC(QmSerialization& writer) override;
  uint32_t PrepareSerializationPRC(QmSerialization& writer) override;
  uint32_t DeserializePRC(QmDeserialization& reader) override;
  uint32_t Serialize(QmSerialization& writer) override;
  uint32_t Deserialize(QmDeserialization& reader) override;

  QmCstPtr<QmgCurve> m_pCurve;
  QmgInterval m_interval;
};
