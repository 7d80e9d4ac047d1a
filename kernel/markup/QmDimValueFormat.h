#pragma once
// QmDimValueFormat: how a dimension value is written. Type id 1000641.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmDimValueFormat : public QmMemoryManageableObject {
  QM_IDENTITY(QmDimValueFormat)

 public:
  QmDimValueFormat() = default;
  QmDimValueFormat(const QmDimValueFormat&) = default;
  ~QmDimValueFormat() override;
};
