#pragma once
// QmBooleanOperand: the root of the operands of constructive solid
// geometry trees and of the feature trees. Type id 1000101.
#include "base/QmKernelExport.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmBooleanOperand : public QmStep {
  QM_IDENTITY(QmBooleanOperand)

 public:
  QmBooleanOperand() = default;
  QmBooleanOperand(const QmBooleanOperand&) = default;
  QmBooleanOperand& operator=(const QmBooleanOperand&) = delete;
  ~QmBooleanOperand() override;
};
