#pragma once
// QmDimValueFormat: how a dimension value is written. Type id 1000641.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "base/QmString.h"

class QM_KERNEL_API QmDimValueFormat : public QmMemoryManageableObject {
  QM_IDENTITY(QmDimValueFormat)

 public:
  QmDimValueFormat() = default;
  QmDimValueFormat(const QmDimValueFormat&) = default;
  ~QmDimValueFormat() override;
  // The format name (one of the model's value formats) and its settings.
  QmString m_sName;
  // The numbers in their order of travel.
  int32_t m_aiValues[12] = {};
  double m_adValues[17] = {};
  QmString m_asTexts[3];
};
