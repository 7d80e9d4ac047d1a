/*
 * Defines QmTolerance's destructor out of line, so its body is compiled only here.
 */
#include "markup/QmTolerance.h"

QM_CHECK_IDENTITY(QmTolerance, QmMemoryManageableObject);

QmTolerance::~QmTolerance() = default;
