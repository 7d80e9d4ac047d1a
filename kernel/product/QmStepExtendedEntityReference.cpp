#include "product/QmStepExtendedEntityReference.h"

QM_CHECK_IDENTITY(QmStepExtendedEntityReference, QmStepEntityReference);

QmStepExtendedEntityReference::~QmStepExtendedEntityReference() = default;
