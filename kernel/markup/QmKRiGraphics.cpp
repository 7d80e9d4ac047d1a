#include "markup/QmKRiGraphics.h"

QM_CHECK_BASE_IDENTITY(QmKRiGraphics, QmKRiGraphics, QmKRiLink);

QmKRiGraphics::~QmKRiGraphics() = default;
