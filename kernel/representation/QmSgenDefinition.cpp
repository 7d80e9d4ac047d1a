/*
 * Checks the identity against QmStep and defines the destructor that releases the contours.
 */
#include "representation/QmSgenDefinition.h"

QM_CHECK_IDENTITY(QmSgenDefinition, QmStep);

QmSgenDefinition::~QmSgenDefinition() = default;
