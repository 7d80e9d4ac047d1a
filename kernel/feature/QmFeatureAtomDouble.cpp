/*
 * Defines the destructor out of line; it also releases the optional further values.
 */
#include "feature/QmFeatureAtomDouble.h"

QM_CHECK_IDENTITY(QmFeatureAtomDouble, QmFeatureAtom);

QmFeatureAtomDouble::~QmFeatureAtomDouble() = default;
