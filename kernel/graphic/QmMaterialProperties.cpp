#include "graphic/QmMaterialProperties.h"

QM_CHECK_IDENTITY(QmMaterialProperties, QmPRCBase);

QmMaterialProperties::~QmMaterialProperties() = default;
