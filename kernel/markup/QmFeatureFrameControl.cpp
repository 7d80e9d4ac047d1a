#include "markup/QmFeatureFrameControl.h"

QM_CHECK_IDENTITY(QmFeatureFrameControl, QmTolerance);

QmFeatureFrameControl::~QmFeatureFrameControl() = default;
