#include "graphic/QmCamera.h"

QM_CHECK_IDENTITY(QmCamera, QmPRCBase);

QmCamera::~QmCamera() = default;
