#pragma once
// QmHollowSphere: a sphere with a hollow: one further double. Type id
// 1000107.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmSphere.h"

class QM_KERNEL_API QmHollowSphere : public QmSphere {
  QM_IDENTITY(QmHollowSphere)
  QM_BOOLEAN_OPERAND_CLONE(QmHollowSphere)

 public:
  QmHollowSphere() = default;
  QmHollowSphere(const QmHollowSphere&) = default;
  ~QmHollowSphere() override;

  double m_dHollowValue = 0.0;
};
