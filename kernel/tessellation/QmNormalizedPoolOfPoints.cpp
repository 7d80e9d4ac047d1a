#include "tessellation/QmNormalizedPoolOfPoints.h"

QM_CHECK_IDENTITY(QmNormalizedPoolOfPoints, QmPoolOfPoints);

QmNormalizedPoolOfPoints::~QmNormalizedPoolOfPoints() = default;
