#include "markup/QmKRiLineWelding.h"

QM_CHECK_IDENTITY(QmKRiLineWelding, QmKRiLink);

QmKRiLineWelding::~QmKRiLineWelding() = default;
