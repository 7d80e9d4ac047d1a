#include "markup/QmDimValue.h"

QM_CHECK_IDENTITY(QmDimValue, QmMemoryManageableObject);

QmDimValue::~QmDimValue() = default;
