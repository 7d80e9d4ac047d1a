#include "view/QmSolidPattern.h"

QM_CHECK_IDENTITY(QmSolidPattern, QmPattern);

QmSolidPattern::~QmSolidPattern() = default;
