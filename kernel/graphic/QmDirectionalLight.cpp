#include "graphic/QmDirectionalLight.h"

QM_CHECK_IDENTITY(QmDirectionalLight, QmLight);

QmDirectionalLight::~QmDirectionalLight() = default;
