#include "representation/QmFromUntil.h"

QM_CHECK_IDENTITY(QmFromUntil, QmCsgPrimitive);

QmFromUntil::~QmFromUntil() = default;
