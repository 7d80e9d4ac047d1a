#include "representation/QmSgen.h"

QM_CHECK_IDENTITY(QmSgen, QmSweptAreaSolid);

QmSgen::~QmSgen() = default;
