#include "view/QmHatchingPattern.h"

QM_CHECK_IDENTITY(QmHatchingPattern, QmPattern);

QmHatchingPattern::~QmHatchingPattern() = default;
