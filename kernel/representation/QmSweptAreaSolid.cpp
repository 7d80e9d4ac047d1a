#include "representation/QmSweptAreaSolid.h"

QM_CHECK_IDENTITY(QmSweptAreaSolid, QmCsgPrimitive);

QmSweptAreaSolid::~QmSweptAreaSolid() = default;
