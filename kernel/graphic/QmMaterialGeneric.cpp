#include "graphic/QmMaterialGeneric.h"

QM_CHECK_IDENTITY(QmMaterialGeneric, QmMaterial);

QmMaterialGeneric::~QmMaterialGeneric() = default;

QmMaterial* QmMaterialGeneric::Clone() const { return new QmMaterialGeneric(*this); }
