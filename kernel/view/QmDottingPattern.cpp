#include "view/QmDottingPattern.h"

QM_CHECK_IDENTITY(QmDottingPattern, QmPattern);

QmDottingPattern::~QmDottingPattern() = default;
