#pragma once
// QmCsgBooleanOperand: an operand of a CSG tree: an operand flag byte (bit
// 0 set by default, bit 1 clear), an optional transformation that the
// operand owns alone, and a list of unsigned values. Type id 1000204, kind
// chain 1000204, 1000101, 1000041.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmExclusivePtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmBooleanOperand.h"
#include "transformation/QmCartesianTransformation3d.h"

class QM_KERNEL_API QmCsgBooleanOperand : public QmBooleanOperand {
  QM_IDENTITY(QmCsgBooleanOperand)

 public:
  // Flag byte 1, no transformation, no value.
  QmCsgBooleanOperand() = default;
  // The QmStep copy; the flag byte; a transformation of its own copied
  // from the source's (or none); the values copied.
  QmCsgBooleanOperand(const QmCsgBooleanOperand& other);
  // Frees the values, then deletes the transformation; then the QmStep
  // part.
  ~QmCsgBooleanOperand() override;

  bool GetOperandFlag0() const { return (m_ucOperandFlags & 0x01u) != 0; }
  bool GetOperandFlag1() const { return (m_ucOperandFlags & 0x02u) != 0; }
  void SetOperandFlag0(bool on);
  void SetOperandFlag1(bool on);

  // Keeps the transformation as the operand's own: adopted when nobody
  // holds it (count 0), else a copy is kept and the argument is left as it
  // is. Null removes the transformation.
  void SetTransformation(QmCartesianTransformation3d* transformation);
  QmCartesianTransformation3d* GetTransformation() const { return m_pTransformation.Get(); }

  uint8_t m_ucOperandFlags = 0x01u;
  QmExclusivePtr<QmCartesianTransformation3d> m_pTransformation;
  QmTArray<unsigned int> m_auiValues;
};

// A new copy of the transformation (pool object, count 0).
QM_KERNEL_API QmCartesianTransformation3d* CopyCartesianTransformation(const QmCartesianTransformation3d& source);
