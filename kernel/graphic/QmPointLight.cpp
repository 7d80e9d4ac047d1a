#include "graphic/QmPointLight.h"

QM_CHECK_IDENTITY(QmPointLight, QmLight);

QmPointLight::~QmPointLight() = default;
