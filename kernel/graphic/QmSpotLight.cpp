#include "graphic/QmSpotLight.h"

QM_CHECK_IDENTITY(QmSpotLight, QmPointLight);

QmSpotLight::~QmSpotLight() = default;
