/*
 * Holds the out-of-line destructor and checks the class's identity against QmFeatureReference.
 */
#include "feature/QmFeaturePoint.h"

QM_CHECK_IDENTITY(QmFeaturePoint, QmFeatureReference);

QmFeaturePoint::~QmFeaturePoint() = default;
