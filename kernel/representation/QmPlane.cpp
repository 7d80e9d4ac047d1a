#include "representation/QmPlane.h"

QM_CHECK_IDENTITY(QmPlane, QmBrepModel);

QmPlane::~QmPlane() = default;
