/*
 * Release order follows the member declarations, so reordering the fields changes it.
 */
#include "markup/QmCombinateToleranceFormat.h"

QM_CHECK_IDENTITY(QmCombinateToleranceFormat, QmToleranceFormat);

QmCombinateToleranceFormat::~QmCombinateToleranceFormat() = default;
