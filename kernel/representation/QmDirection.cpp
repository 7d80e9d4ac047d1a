#include "representation/QmDirection.h"

QM_CHECK_IDENTITY(QmDirection, QmCurve);

QmDirection::~QmDirection() = default;
