/*
 * Keeps the identity check against QmCsgBooleanOperand beside the out-of-line destructor.
 */
#include "representation/QmCsgSelect.h"

QM_CHECK_IDENTITY(QmCsgSelect, QmCsgBooleanOperand);

QmCsgSelect::~QmCsgSelect() = default;
