#pragma once
// QmDimFunnel: the funnel drawn around a dimension value: its kind, an
// option, its angle in degrees, its height and its width. Type id
// 1000633.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmDimFunnel : public QmMemoryManageableObject {
  QM_IDENTITY(QmDimFunnel)

 public:
  // Kind 2, option 0, angle 45.0, height 10.0, width 5.0.
  QmDimFunnel() = default;
  QmDimFunnel(const QmDimFunnel&) = default;
  ~QmDimFunnel() override;

  uint16_t m_usKind = 2;
  uint8_t m_ucOption = 0;
  double m_dAngle = 45.0;
  double m_dHeight = 10.0;
  double m_dWidth = 5.0;
};
