#include "graphic/QmLight.h"

QM_CHECK_IDENTITY(QmLight, QmPRCBase);

QmLight::~QmLight() = default;
