/*
 * Holds the out-of-line destructor and checks the class's identity against QmFeature.
 */
#include "feature/QmFeatureReference.h"

QM_CHECK_IDENTITY(QmFeatureReference, QmFeature);

QmFeatureReference::~QmFeatureReference() = default;
