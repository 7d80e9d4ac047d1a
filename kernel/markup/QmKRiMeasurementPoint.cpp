#include "markup/QmKRiMeasurementPoint.h"

QM_CHECK_IDENTITY(QmKRiMeasurementPoint, QmKRiLink);

QmKRiMeasurementPoint::~QmKRiMeasurementPoint() = default;
