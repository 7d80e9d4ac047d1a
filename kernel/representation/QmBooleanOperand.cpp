#include "representation/QmBooleanOperand.h"

QM_CHECK_IDENTITY(QmBooleanOperand, QmStep);

QmBooleanOperand::~QmBooleanOperand() = default;
