#include "markup/QmKRiCircleCenter.h"

QM_CHECK_BASE_IDENTITY(QmKRiCircleCenter, QmKRiCircleCenter, QmKRiLink);

QmKRiCircleCenter::~QmKRiCircleCenter() = default;
