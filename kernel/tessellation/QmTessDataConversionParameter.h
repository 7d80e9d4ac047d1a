#pragma once
// QmTessDataConversionParameter: the state of turning a tessellation into B-rep faces.
// No type identity; its content comes with the tessellation subsystem.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmTessDataConversionParameter : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmTessDataConversionParameter)

 public:
  QmTessDataConversionParameter() = default;
  QmTessDataConversionParameter(const QmTessDataConversionParameter&) = delete;
  QmTessDataConversionParameter& operator=(const QmTessDataConversionParameter&) = delete;
  ~QmTessDataConversionParameter() override;
};
