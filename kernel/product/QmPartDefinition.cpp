#include "product/QmPartDefinition.h"

QM_CHECK_IDENTITY(QmPartDefinition, QmStep);

QmPartDefinition::~QmPartDefinition() = default;
