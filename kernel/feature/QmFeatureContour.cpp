/*
 * Holds the identity check and out-of-line destructor of the contour reference.
 */
#include "feature/QmFeatureContour.h"

QM_CHECK_IDENTITY(QmFeatureContour, QmFeatureReference);

QmFeatureContour::~QmFeatureContour() = default;
