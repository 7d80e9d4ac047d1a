/*
 * Anchors QmFeatureDirection's destructor here and checks its identity against QmFeatureReference.
 */
#include "feature/QmFeatureDirection.h"

QM_CHECK_IDENTITY(QmFeatureDirection, QmFeatureReference);

QmFeatureDirection::~QmFeatureDirection() = default;
