#pragma once
// QmBooleanOperand: the root of the operands of constructive solid
// geometry trees and of the feature trees. Type id 1000101.
#include "base/QmKernelExport.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QmMapPtrToPtr;

// In the body of a concrete operand class: its Clone, a new object of the
// class made by its copy constructor (null when the pool has no memory).
#define QM_BOOLEAN_OPERAND_CLONE(Class) \
  QmBooleanOperand* Clone() const override { return new Class(*this); }

class QM_KERNEL_API QmBooleanOperand : public QmStep {
  QM_IDENTITY(QmBooleanOperand)

 public:
  QmBooleanOperand() = default;
  QmBooleanOperand(const QmBooleanOperand&) = default;
  QmBooleanOperand& operator=(const QmBooleanOperand&) = delete;
  ~QmBooleanOperand() override;

  // A new object of this operand's own class, built by its copy
  // constructor, count 0; null when the pool has no memory. The abstract
  // operand classes have no copy of their own and give null.
  virtual QmBooleanOperand* Clone() const;
  // The same as Clone; the map is not used.
  virtual QmBooleanOperand* CloneWithMap(QmMapPtrToPtr* map) const;
};
