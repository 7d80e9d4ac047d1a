/*
 * Supplies the identity check and the destructor that drops the skin reference.
 */
#include "representation/QmOffsetPrimitive.h"

QM_CHECK_IDENTITY(QmOffsetPrimitive, QmCsgPrimitive);

QmOffsetPrimitive::~QmOffsetPrimitive() = default;
