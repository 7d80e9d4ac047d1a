/*
 * Checks the class identity and defines the destructor out of line.
 */
#include "representation/QmClosePrimitive.h"

QM_CHECK_IDENTITY(QmClosePrimitive, QmCsgPrimitive);

QmClosePrimitive::~QmClosePrimitive() = default;
