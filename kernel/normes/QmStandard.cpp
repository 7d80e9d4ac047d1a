#include "normes/QmStandard.h"

QM_CHECK_IDENTITY(QmStandard, QmgCountedObjectWithType);

QmStandard::~QmStandard() = default;
