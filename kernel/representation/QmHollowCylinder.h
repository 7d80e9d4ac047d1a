#pragma once
// QmHollowCylinder: a cylinder with a hollow: one further double. Type
// id 1000110; its kind chain leaves out QmRightCircularCylinder
// (IsKindOf(1000109) is false).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRightCircularCylinder.h"

class QM_KERNEL_API QmHollowCylinder : public QmRightCircularCylinder {
  QM_IDENTITY(QmHollowCylinder)
  QM_BOOLEAN_OPERAND_CLONE(QmHollowCylinder)

 public:
  QmHollowCylinder() = default;
  QmHollowCylinder(const QmHollowCylinder&) = default;
  ~QmHollowCylinder() override;

  double m_dHollowValue = 0.0;
};
