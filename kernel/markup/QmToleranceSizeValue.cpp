#include "markup/QmToleranceSizeValue.h"

QM_CHECK_IDENTITY(QmToleranceSizeValue, QmDimValue);

QmToleranceSizeValue::~QmToleranceSizeValue() = default;
