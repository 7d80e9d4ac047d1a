/*
 * Defines the box primitive's destructor and checks its identity against QmCsgPrimitive.
 */
#include "representation/QmBlock.h"

QM_CHECK_IDENTITY(QmBlock, QmCsgPrimitive);

QmBlock::~QmBlock() = default;
