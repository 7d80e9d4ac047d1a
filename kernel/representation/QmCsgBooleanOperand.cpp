#include "representation/QmCsgBooleanOperand.h"

#include "base/QmuMallocException.h"

QM_CHECK_IDENTITY(QmCsgBooleanOperand, QmBooleanOperand);

QmCartesianTransformation3d* CopyCartesianTransformation(const QmCartesianTransformation3d& source) {
  auto* copy = new QmCartesianTransformation3d(source);
  if (copy == nullptr) throw QmuMallocException{static_cast<uint32_t>(sizeof(QmCartesianTransformation3d))};
  return copy;
}

QmCsgBooleanOperand::QmCsgBooleanOperand(const QmCsgBooleanOperand& other)
    : QmBooleanOperand(other), m_ucOperandFlags(other.m_ucOperandFlags), m_auiValues(other.m_auiValues) {
  if (other.m_pTransformation) m_pTransformation.Adopt(CopyCartesianTransformation(*other.m_pTransformation.Get()));
}

QmCsgBooleanOperand::~QmCsgBooleanOperand() {
  m_auiValues.SetCapacity(0);
  m_pTransformation.Reset();
}

void QmCsgBooleanOperand::SetOperandFlag0(bool on) {
  m_ucOperandFlags = static_cast<uint8_t>(on ? (m_ucOperandFlags | 0x01u) : (m_ucOperandFlags & ~0x01u));
}

void QmCsgBooleanOperand::SetOperandFlag1(bool on) {
  m_ucOperandFlags = static_cast<uint8_t>(on ? (m_ucOperandFlags | 0x02u) : (m_ucOperandFlags & ~0x02u));
}

void QmCsgBooleanOperand::SetTransformation(QmCartesianTransformation3d* transformation) {
  m_pTransformation.Set(transformation, [](const QmCartesianTransformation3d& t) { return CopyCartesianTransformation(t); });
}
