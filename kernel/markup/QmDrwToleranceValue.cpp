#include "markup/QmDrwToleranceValue.h"

QM_CHECK_IDENTITY(QmDrwToleranceValue, QmMemoryManageableObject);

QmDrwToleranceValue::~QmDrwToleranceValue() = default;
