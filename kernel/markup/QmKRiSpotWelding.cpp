#include "markup/QmKRiSpotWelding.h"

QM_CHECK_IDENTITY(QmKRiSpotWelding, QmKRiLink);

QmKRiSpotWelding::~QmKRiSpotWelding() = default;
