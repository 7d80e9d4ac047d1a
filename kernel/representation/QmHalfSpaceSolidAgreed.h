#pragma once
// QmHalfSpaceSolidAgreed: a half space with its agreed flag. Type id
// 1000142.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmHalfSpaceSolid.h"

class QM_KERNEL_API QmHalfSpaceSolidAgreed : public QmHalfSpaceSolid {
  QM_IDENTITY(QmHalfSpaceSolidAgreed)
  QM_BOOLEAN_OPERAND_CLONE(QmHalfSpaceSolidAgreed)

 public:
  // Agreed (flag 1).
  QmHalfSpaceSolidAgreed() = default;
  QmHalfSpaceSolidAgreed(const QmHalfSpaceSolidAgreed&) = default;
  ~QmHalfSpaceSolidAgreed() override;

  uint8_t m_ucAgreed = 1;
};
