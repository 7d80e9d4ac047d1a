/*
 * Places the destructor's definition here, with the identity check against QmSphere.
 */
#include "representation/QmHollowSphere.h"

QM_CHECK_IDENTITY(QmHollowSphere, QmSphere);

QmHollowSphere::~QmHollowSphere() = default;
