/*
 * Answers every call with 0xFFFFFFFF, leaving record, surface and request untouched.
 */
#include "tessellation/tessinside/TessellateFaceInside.h"

uint32_t TessellateFaceInside(QmSolidFaceTessData*, const QmgSurface&, QmGraphicParameters&) { return 0xFFFFFFFFu; }
