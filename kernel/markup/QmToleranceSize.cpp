#include "markup/QmToleranceSize.h"

QM_CHECK_IDENTITY(QmToleranceSize, QmTolerance);

QmToleranceSize::~QmToleranceSize() = default;
