/*
 * Holds the identity check and out-of-line destructor of the coordinate-system reference.
 */
#include "feature/QmFeatureCsys.h"

QM_CHECK_IDENTITY(QmFeatureCsys, QmFeatureReference);

QmFeatureCsys::~QmFeatureCsys() = default;
