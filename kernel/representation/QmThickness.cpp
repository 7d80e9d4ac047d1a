/*
 * Checks the identity against QmCsgPrimitive and defines the destructor releasing the elements.
 */
#include "representation/QmThickness.h"

QM_CHECK_IDENTITY(QmThickness, QmCsgPrimitive);

QmThickness::~QmThickness() = default;
