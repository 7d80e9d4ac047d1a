/*
 * Checks the identity against QmCsgPrimitive and defines the destructor out of line.
 */
#include "representation/QmTorus.h"

QM_CHECK_IDENTITY(QmTorus, QmCsgPrimitive);

QmTorus::~QmTorus() = default;
