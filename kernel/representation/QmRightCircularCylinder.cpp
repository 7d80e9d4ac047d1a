#include "representation/QmRightCircularCylinder.h"

QM_CHECK_IDENTITY(QmRightCircularCylinder, QmCsgPrimitive);

QmRightCircularCylinder::~QmRightCircularCylinder() = default;
