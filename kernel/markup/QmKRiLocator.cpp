#include "markup/QmKRiLocator.h"

QM_CHECK_IDENTITY(QmKRiLocator, QmKRiLink);

QmKRiLocator::~QmKRiLocator() = default;
