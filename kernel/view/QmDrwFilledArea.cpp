#include "view/QmDrwFilledArea.h"

QM_CHECK_IDENTITY(QmDrwFilledArea, QmDrwEntity);

QmDrwFilledArea::~QmDrwFilledArea() = default;
