#pragma once
// QmPoint: a point item (type id 1000051, PRC 236): an owned buffer of
// three coordinates (malloc'ed), null when the item has no point.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"

class QM_KERNEL_API QmPoint : public QmRepresentationItem {
  QM_IDENTITY(QmPoint)

 public:
  QmPoint() = default;
  // Takes the buffer over.
  explicit QmPoint(double* coordinates) : m_pCoordinates(coordinates) {}
  // A new buffer with the source's values when it has one.
  QmPoint(const QmPoint& other);
  QmPoint& operator=(const QmPoint&) = delete;
  // Frees the buffer.
  ~QmPoint() override;

  QmPoint* Clone() const override;
  QmPoint* DeepClone() const override { return Clone(); }
  uint32_t Accept(ZRVQVisitor& visitor) override;
  // The box of the point itself; the empty box without point. 0.
  uint32_t ComputeBoundingBox(QmgBox& box, int32_t flag) override;

  double* m_pCoordinates = nullptr;
};
