#pragma once
// QmVvol: a sweep with one further signed integer. Type id 1000140.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmSweep.h"

class QM_KERNEL_API QmVvol : public QmSweep {
  QM_IDENTITY(QmVvol)
  QM_BOOLEAN_OPERAND_CLONE(QmVvol)

 public:
  QmVvol() = default;
  QmVvol(const QmVvol&) = default;
  ~QmVvol() override;

  int32_t m_iValue = 0;
};
