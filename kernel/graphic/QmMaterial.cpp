#include "graphic/QmMaterial.h"

QM_CHECK_IDENTITY(QmMaterial, QmPRCBase);

QmMaterial::~QmMaterial() = default;

QmMaterial* QmMaterial::Clone() const { return new QmMaterial(*this); }
