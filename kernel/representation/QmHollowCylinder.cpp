/*
 * Gives the destructor its one definition, next to the identity check.
 */
#include "representation/QmHollowCylinder.h"

QM_CHECK_IDENTITY(QmHollowCylinder, QmRightCircularCylinder);

QmHollowCylinder::~QmHollowCylinder() = default;
