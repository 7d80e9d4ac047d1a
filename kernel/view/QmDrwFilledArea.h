#pragma once
// QmDrwFilledArea: a filled area of a drawing. Type id 1000168, PRC type
// 1311.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmDrwEntity.h"

class QM_KERNEL_API QmDrwFilledArea : public QmDrwEntity {
  QM_IDENTITY(QmDrwFilledArea)

 public:
  QmDrwFilledArea() = default;
  QmDrwFilledArea(const QmDrwFilledArea&) = default;
  ~QmDrwFilledArea() override;
};
