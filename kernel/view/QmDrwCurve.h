#pragma once
// QmDrwCurve: a curve of a drawing. Type id 1000165, PRC type 1314.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmDrwEntity.h"

class QM_KERNEL_API QmDrwCurve : public QmDrwEntity {
  QM_IDENTITY(QmDrwCurve)

 public:
  QmDrwCurve() = default;
  QmDrwCurve(const QmDrwCurve&) = default;
  ~QmDrwCurve() override;
};
