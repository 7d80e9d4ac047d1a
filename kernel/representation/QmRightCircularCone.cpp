/*
 * Gives the cone its identity check and out-of-line destructor.
 */
#include "representation/QmRightCircularCone.h"

QM_CHECK_IDENTITY(QmRightCircularCone, QmCsgPrimitive);

QmRightCircularCone::~QmRightCircularCone() = default;
