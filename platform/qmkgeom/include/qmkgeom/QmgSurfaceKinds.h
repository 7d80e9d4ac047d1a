#pragma once
// Factory of the procedural surface kinds by PRC type code (revolution,
// extrusion, ruled, from curves, offset, cylindrical, transform, pipe,
// blend): a new empty surface to read, or null for a code without a kind
// here.
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"

class QmgSurface;

QMKGEOM_API QmgSurface* QmgNewProceduralSurfaceOfPRCType(uint32_t prcType);
