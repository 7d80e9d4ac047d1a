// Temporary definition until the UV containment test lands.
#include "tessellation/QmUVPointContainment.h"

bool IsUVPointInsideLoop(const QmSolidFaceTessData&, int, const QmgVector2d&) { return false; }
