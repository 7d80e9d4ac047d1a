#include "representation/QmBooleanResult.h"

QM_CHECK_IDENTITY(QmBooleanResult, QmCsgSelect);

QmBooleanResult::~QmBooleanResult() = default;
