#pragma once
// QmPolyBrepDataConversionParameter: the edge table of turning poly B-rep data into B-rep faces.
// No type identity; its content comes with the tessellation subsystem.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmPolyBrepDataConversionParameter : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmPolyBrepDataConversionParameter)

 public:
  QmPolyBrepDataConversionParameter() = default;
  QmPolyBrepDataConversionParameter(const QmPolyBrepDataConversionParameter&) = delete;
  QmPolyBrepDataConversionParameter& operator=(const QmPolyBrepDataConversionParameter&) = delete;
  ~QmPolyBrepDataConversionParameter() override;
};
