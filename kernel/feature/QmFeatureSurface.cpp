/*
 * Supplies the out-of-line destructor and the identity check of the surface reference.
 */
#include "feature/QmFeatureSurface.h"

QM_CHECK_IDENTITY(QmFeatureSurface, QmFeatureReference);

QmFeatureSurface::~QmFeatureSurface() = default;
