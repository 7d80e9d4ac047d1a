/*
 * Gives the measurement point markup its identity check and its destructor.
 */
#include "markup/QmMarkupMeasurementPoint.h"

QM_CHECK_IDENTITY(QmMarkupMeasurementPoint, QmMarkup);

QmMarkupMeasurementPoint::~QmMarkupMeasurementPoint() = default;
