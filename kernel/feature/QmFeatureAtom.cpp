/*
 * Defines the leaf class's destructor out of line, beside its identity check.
 */
#include "feature/QmFeatureAtom.h"

QM_CHECK_IDENTITY(QmFeatureAtom, QmFeature);

QmFeatureAtom::~QmFeatureAtom() = default;
