#pragma once
// QmDrwCurve3D: a 3D curve of a drawing. Type id 1000170, PRC type 1315.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "view/QmDrwCurve.h"

class QM_KERNEL_API QmDrwCurve3D : public QmDrwCurve {
  QM_IDENTITY(QmDrwCurve3D)

 public:
  QmDrwCurve3D() = default;
  QmDrwCurve3D(const QmDrwCurve3D&) = default;
  ~QmDrwCurve3D() override;
};
