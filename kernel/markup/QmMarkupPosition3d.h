#pragma once
// QmMarkupPosition3d: a position in space. Type id 1000752.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmMarkupPosition.h"

class QM_KERNEL_API QmMarkupPosition3d : public QmMarkupPosition {
  QM_IDENTITY(QmMarkupPosition3d)

 public:
  QmMarkupPosition3d() = default;
  QmMarkupPosition3d(const QmMarkupPosition3d&) = default;
  ~QmMarkupPosition3d() override;

  // The same point, with a copy of the additional data.
  QmMarkupPosition* Clone() const override { return new QmMarkupPosition3d(*this); }
  uint32_t ComputePoint3d(QmgVector3d& point) const override {
    point = QmgVector3d(m_adPoint[0], m_adPoint[1], m_adPoint[2]);
    return 0;
  }

  double m_adPoint[3] = {0.0, 0.0, 0.0};
};
