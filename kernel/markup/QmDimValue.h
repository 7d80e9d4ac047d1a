#pragma once
// QmDimValue: the value of a dimension. Type id 1000632.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmDimValue : public QmMemoryManageableObject {
  QM_IDENTITY(QmDimValue)

 public:
  QmDimValue() = default;
  QmDimValue(const QmDimValue&) = default;
  ~QmDimValue() override;
};
