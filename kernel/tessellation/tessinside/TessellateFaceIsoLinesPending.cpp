/*
 * Answers every call with 0xFFFFFFFF and reads none of its arguments.
 */
#include "tessellation/tessinside/TessellateFaceIsoLines.h"

uint32_t TessellateFaceIsoLines(QmSolidFaceTessData*, const QmgSurface&, QmGraphicParameters&) { return 0xFFFFFFFFu; }
