#include "markup/QmKRiGraphicsWithTexts.h"

QM_CHECK_BASE_IDENTITY(QmKRiGraphicsWithTexts, QmKRiGraphicsWithTexts, QmKRiLink);

QmKRiGraphicsWithTexts::~QmKRiGraphicsWithTexts() = default;
