#pragma once
// QmBooleanResult: an inner node of a CSG tree: a boolean operation on
// two operands, each held by a counted reference. Type id 1000104.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmCsgBooleanOperand.h"
#include "representation/QmCsgSelect.h"

class QM_KERNEL_API QmBooleanResult : public QmCsgSelect {
  QM_IDENTITY(QmBooleanResult)
  QM_BOOLEAN_OPERAND_CLONE(QmBooleanResult)

 public:
  // Operation 0, no operand.
  QmBooleanResult() = default;
  QmBooleanResult(const QmBooleanResult&) = default;
  // Releases the second operand, then the first.
  ~QmBooleanResult() override;

  uint32_t GetOperation() const override { return m_uiOperation; }
  void SetOperation(uint32_t operation) { m_uiOperation = operation; }
  QmCsgBooleanOperand* GetFirstOperand() const override { return m_pFirstOperand.Get(); }
  QmCsgBooleanOperand* GetSecondOperand() const override { return m_pSecondOperand.Get(); }
  // Counted assignment of an operand (null clears it). An operand that is
  // this result, or from which this result can be reached, would make the
  // tree a cycle that is never freed: it is refused (20) and the operand
  // kept as it was. 0 otherwise.
  uint32_t SetFirstOperand(QmCsgBooleanOperand* operand);
  uint32_t SetSecondOperand(QmCsgBooleanOperand* operand);

  uint32_t m_uiOperation = 0;
  QmCstPtr<QmCsgBooleanOperand> m_pFirstOperand;
  QmCstPtr<QmCsgBooleanOperand> m_pSecondOperand;
};
