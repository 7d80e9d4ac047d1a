#include "markup/QmKRiRoughness.h"

QM_CHECK_IDENTITY(QmKRiRoughness, QmKRiLink);

QmKRiRoughness::~QmKRiRoughness() = default;
