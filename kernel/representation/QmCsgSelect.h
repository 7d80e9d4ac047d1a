#pragma once
// QmCsgSelect: a CSG operand that can be selected as a node of a tree (a
// primitive or a boolean result). Type id 1000102.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgBooleanOperand.h"

class QM_KERNEL_API QmCsgSelect : public QmCsgBooleanOperand {
  QM_IDENTITY(QmCsgSelect)
  QM_BOOLEAN_OPERAND_CLONE(QmCsgSelect)

 public:
  QmCsgSelect() = default;
  // Only the QmCsgBooleanOperand part: it has no member of its own.
  QmCsgSelect(const QmCsgSelect&) = default;
  ~QmCsgSelect() override;
};
