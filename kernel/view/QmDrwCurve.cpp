#include "view/QmDrwCurve.h"

QM_CHECK_IDENTITY(QmDrwCurve, QmDrwEntity);

QmDrwCurve::~QmDrwCurve() = default;
