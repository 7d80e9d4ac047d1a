#include "view/QmPattern.h"

QM_CHECK_IDENTITY(QmPattern, QmPRCBase);

QmPattern::~QmPattern() = default;
