#pragma once
// QmDrwValue: a value of a drawing tolerance. Type id 1000654.
// Its content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmDrwValue : public QmMemoryManageableObject {
  QM_IDENTITY(QmDrwValue)

 public:
  QmDrwValue() = default;
  QmDrwValue(const QmDrwValue&) = default;
  ~QmDrwValue() override;
};
