#include "view/QmVPicturePattern.h"

QM_CHECK_IDENTITY(QmVPicturePattern, QmPattern);

QmVPicturePattern::~QmVPicturePattern() = default;
