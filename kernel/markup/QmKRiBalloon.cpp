#include "markup/QmKRiBalloon.h"

QM_CHECK_IDENTITY(QmKRiBalloon, QmKRiLink);

QmKRiBalloon::~QmKRiBalloon() = default;
