#pragma once
// QmView: a view of the model: a named state of visibility, placement
// and annotation sets; its content comes with the views subsystem. Type
// id 1000079, PRC type 501.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmView : public QmStep {
  QM_IDENTITY(QmView)

 public:
  // Not annotation view, value 0, default view flag 1.
  QmView() = default;
  QmView(const QmView&) = default;
  ~QmView() override;

  uint16_t m_usIsAnnotationView = 0;
  uint32_t m_uiValue = 0;
  uint16_t m_usIsDefault = 1;
};
