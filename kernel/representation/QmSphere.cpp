/*
 * Checks the identity against QmCsgPrimitive and defines the destructor out of line.
 */
#include "representation/QmSphere.h"

QM_CHECK_IDENTITY(QmSphere, QmCsgPrimitive);

QmSphere::~QmSphere() = default;
