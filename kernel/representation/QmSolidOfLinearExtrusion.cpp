/*
 * Checks the identity against QmSweptAreaSolid and defines the destructor out of line.
 */
#include "representation/QmSolidOfLinearExtrusion.h"

QM_CHECK_IDENTITY(QmSolidOfLinearExtrusion, QmSweptAreaSolid);

QmSolidOfLinearExtrusion::~QmSolidOfLinearExtrusion() = default;
