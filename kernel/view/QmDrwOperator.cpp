#include "view/QmDrwOperator.h"

QM_CHECK_IDENTITY(QmDrwOperator, QmDrawingBlock);

QmDrwOperator::~QmDrwOperator() = default;
