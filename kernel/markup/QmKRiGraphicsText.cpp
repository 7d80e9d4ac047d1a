#include "markup/QmKRiGraphicsText.h"

QM_CHECK_BASE_IDENTITY(QmKRiGraphicsText, QmKRiGraphicsText, QmKRiNote);

QmKRiGraphicsText::~QmKRiGraphicsText() = default;
