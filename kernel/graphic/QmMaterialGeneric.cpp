#include "graphic/QmMaterialGeneric.h"

QM_CHECK_IDENTITY(QmMaterialGeneric, QmMaterial);

QmMaterialGeneric::~QmMaterialGeneric() = default;
