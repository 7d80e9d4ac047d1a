/*
 * Checks the integer atom's identity against QmFeatureAtom and defines its destructor.
 */
#include "feature/QmFeatureAtomInt.h"

QM_CHECK_IDENTITY(QmFeatureAtomInt, QmFeatureAtom);

QmFeatureAtomInt::~QmFeatureAtomInt() = default;
