#include "feature/QmFeature.h"

QM_CHECK_IDENTITY(QmFeature, QmBooleanOperand);

QmFeature::~QmFeature() = default;
