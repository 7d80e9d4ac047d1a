/*
 * Runs the identity check of the enum atom against its integer base and defines its destructor.
 */
#include "feature/QmFeatureAtomEnum.h"

QM_CHECK_IDENTITY(QmFeatureAtomEnum, QmFeatureAtomInt);

QmFeatureAtomEnum::~QmFeatureAtomEnum() = default;
