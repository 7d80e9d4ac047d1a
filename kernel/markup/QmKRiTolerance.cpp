#include "markup/QmKRiTolerance.h"

QM_CHECK_IDENTITY(QmKRiTolerance, QmKRiLink);

QmKRiTolerance::~QmKRiTolerance() = default;
