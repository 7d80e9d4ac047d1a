/*
 * Holds the identity check and out-of-line destructor of the curve reference.
 */
#include "feature/QmFeatureCurve.h"

QM_CHECK_IDENTITY(QmFeatureCurve, QmFeatureReference);

QmFeatureCurve::~QmFeatureCurve() = default;
