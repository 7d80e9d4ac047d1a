#include "view/QmDrwCurve3D.h"

QM_CHECK_IDENTITY(QmDrwCurve3D, QmDrwCurve);

QmDrwCurve3D::~QmDrwCurve3D() = default;
