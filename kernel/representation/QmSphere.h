#pragma once
// QmSphere: a sphere primitive: its radius and centre. Type id 1000106.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "qmkgeom/QmgVector3d.h"
#include "representation/QmCsgPrimitive.h"

class QM_KERNEL_API QmSphere : public QmCsgPrimitive {
  QM_IDENTITY(QmSphere)
  QM_BOOLEAN_OPERAND_CLONE(QmSphere)

 public:
  QmSphere() = default;
  QmSphere(const QmSphere&) = default;
  ~QmSphere() override;

  double m_dRadius = 0.0;
  QmgVector3d m_oCentre;
};
