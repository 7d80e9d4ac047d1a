/*
 * Checks the identity against QmSweptAreaSolid and defines the destructor out of line.
 */
#include "representation/QmSolidOfRevolution.h"

QM_CHECK_IDENTITY(QmSolidOfRevolution, QmSweptAreaSolid);

QmSolidOfRevolution::~QmSolidOfRevolution() = default;
