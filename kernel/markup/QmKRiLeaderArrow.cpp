#include "markup/QmKRiLeaderArrow.h"

QM_CHECK_BASE_IDENTITY(QmKRiLeaderArrow, QmKRiLeaderArrow, QmKRiLink);

QmKRiLeaderArrow::~QmKRiLeaderArrow() = default;
