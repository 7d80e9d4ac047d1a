/*
 * Defines the fillet's destructor, which releases its counted elements.
 */
#include "representation/QmFillet.h"

QM_CHECK_IDENTITY(QmFillet, QmCsgPrimitive);

QmFillet::~QmFillet() = default;
