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

  bool IsAgreed() const override { return m_ucAgreed != 0; }
  void SetAgreed(bool agreed) override { m_ucAgreed = agreed ? 1 : 0; }
  // When the base surface holds exactly one B-rep model, gives that model
  // the placement; otherwise nothing.
  void TransformByPlacement(const QmTransformation3d& t) override;

  uint8_t m_ucAgreed = 1;
};
