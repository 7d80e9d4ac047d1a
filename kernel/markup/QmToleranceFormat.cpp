/*
 * Checks the tolerance format's type identity and defines its destructor.
 */
#include "markup/QmToleranceFormat.h"

QM_CHECK_IDENTITY(QmToleranceFormat, QmMemoryManageableObject);

QmToleranceFormat::~QmToleranceFormat() = default;
