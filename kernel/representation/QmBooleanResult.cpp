#include "representation/QmBooleanResult.h"

#include "representation/QmCsgTreeWalk.h"

QM_CHECK_IDENTITY(QmBooleanResult, QmCsgSelect);

QmBooleanResult::~QmBooleanResult() = default;

namespace {

// Whether an operand may become a child of result without closing a cycle.
bool CanHoldOperand(const QmBooleanResult& result, const QmCsgBooleanOperand* operand) {
  return operand == nullptr || !CsgTreeReaches(operand, &result);
}

}  // namespace

uint32_t QmBooleanResult::SetFirstOperand(QmCsgBooleanOperand* operand) {
  if (!CanHoldOperand(*this, operand)) return 20;
  m_pFirstOperand = operand;
  return 0;
}

uint32_t QmBooleanResult::SetSecondOperand(QmCsgBooleanOperand* operand) {
  if (!CanHoldOperand(*this, operand)) return 20;
  m_pSecondOperand = operand;
  return 0;
}
