/*
 * Checks the identity against QmSolidOfLinearExtrusion and defines the destructor releasing both
 * planes.
 */
#include "representation/QmTruncatedPrism.h"

QM_CHECK_IDENTITY(QmTruncatedPrism, QmSolidOfLinearExtrusion);

QmTruncatedPrism::~QmTruncatedPrism() = default;
