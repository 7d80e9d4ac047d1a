/*
 * Gives operands without their own copy a null Clone; CloneWithMap forwards to the virtual Clone.
 */
#include "representation/QmBooleanOperand.h"

QM_CHECK_IDENTITY(QmBooleanOperand, QmStep);

QmBooleanOperand::~QmBooleanOperand() = default;

QmBooleanOperand* QmBooleanOperand::Clone() const { return nullptr; }

QmBooleanOperand* QmBooleanOperand::CloneWithMap(QmMapPtrToPtr*) const { return Clone(); }
