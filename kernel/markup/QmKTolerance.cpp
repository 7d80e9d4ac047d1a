#include "markup/QmKTolerance.h"

QmKTolerance::~QmKTolerance() = default;
QmKFeatureControleFrame::~QmKFeatureControleFrame() = default;
QmKToleranceSize::~QmKToleranceSize() = default;
