/*
 * Holds the destructor's definition and the identity check against QmCsgPrimitive.
 */
#include "representation/QmHollow.h"

QM_CHECK_IDENTITY(QmHollow, QmCsgPrimitive);

QmHollow::~QmHollow() = default;
