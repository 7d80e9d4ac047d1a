#pragma once
// QmChamferElement: a chamfer: its type, a value and two offsets. Type
// id 1000151.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmElement.h"

class QM_KERNEL_API QmChamferElement : public QmElement {
  QM_IDENTITY(QmChamferElement)

 public:
  // Type 0, value 1, offsets 0.
  QmChamferElement() = default;
  QmChamferElement(const QmChamferElement&) = default;
  ~QmChamferElement() override;

  uint32_t m_uiChamferType = 0;
  uint32_t m_uiValue = 1;
  double m_adOffsets[2] = {0.0, 0.0};
};
