/*
 * Checks the identity against QmSweep and defines the destructor out of line.
 */
#include "representation/QmVvol.h"

QM_CHECK_IDENTITY(QmVvol, QmSweep);

QmVvol::~QmVvol() = default;
