/*
 * Defines the destructor out of line, beside the identity check against QmHalfSpaceSolid.
 */
#include "representation/QmHalfSpaceSolidWithPoint.h"

QM_CHECK_IDENTITY(QmHalfSpaceSolidWithPoint, QmHalfSpaceSolid);

QmHalfSpaceSolidWithPoint::~QmHalfSpaceSolidWithPoint() = default;
