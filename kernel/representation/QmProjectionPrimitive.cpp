#include "representation/QmProjectionPrimitive.h"

QM_CHECK_IDENTITY(QmProjectionPrimitive, QmCsgPrimitive);

QmProjectionPrimitive::~QmProjectionPrimitive() = default;
