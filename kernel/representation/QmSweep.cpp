#include "representation/QmSweep.h"

QM_CHECK_IDENTITY(QmSweep, QmCsgPrimitive);

QmSweep::~QmSweep() = default;
