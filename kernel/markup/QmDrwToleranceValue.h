#pragma once
// QmDrwToleranceValue: the value of a drawing tolerance. Type id 1000657.
// Its content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmDrwToleranceValue : public QmMemoryManageableObject {
  QM_IDENTITY(QmDrwToleranceValue)

 public:
  QmDrwToleranceValue() = default;
  QmDrwToleranceValue(const QmDrwToleranceValue&) = default;
  ~QmDrwToleranceValue() override;
};
