#pragma once
// QmToleranceSizeValue: the value of a size tolerance. Type id 1000659.
// Its content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "markup/QmDimValue.h"

class QM_KERNEL_API QmToleranceSizeValue : public QmDimValue {
  QM_IDENTITY(QmToleranceSizeValue)

 public:
  QmToleranceSizeValue() = default;
  QmToleranceSizeValue(const QmToleranceSizeValue&) = default;
  ~QmToleranceSizeValue() override;
};
