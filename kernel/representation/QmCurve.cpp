#include "representation/QmCurve.h"

QM_CHECK_IDENTITY(QmCurve, QmRepresentationItem);

QmCurve::~QmCurve() = default;
