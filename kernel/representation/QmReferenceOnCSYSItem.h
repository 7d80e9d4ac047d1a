#pragma once
// QmReferenceOnCSYSItem: a coordinate system that carries a reference of two
// 64-bit words. Type id 1000576, PRC type 208; its kind chain leaves out
// QmCoordinateSystem. The kernel makes such objects only by deep-cloning
// one.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCoordinateSystem.h"

class QM_KERNEL_API QmReferenceOnCSYSItem : public QmCoordinateSystem {
  QM_IDENTITY(QmReferenceOnCSYSItem)

 public:
  QmReferenceOnCSYSItem() = default;
  QmReferenceOnCSYSItem& operator=(const QmReferenceOnCSYSItem&) = delete;
  ~QmReferenceOnCSYSItem() override;

  // A new object (count 0) whose base fields are the defaults (no
  // graphics, placement, linked items or transformation) and whose two
  // reference words are copied; null when no memory can be had.
  QmReferenceOnCSYSItem* DeepClone() const override;

  uint64_t m_aullReference[2] = {0, 0};
};
