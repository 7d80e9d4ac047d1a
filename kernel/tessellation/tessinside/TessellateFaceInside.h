/*
 * Declares one free function that may change the face record and the request, but not the surface.
 */
#pragma once
#include <cstdint>

#include "base/QmKernelExport.h"

class QmGraphicParameters;
class QmSolidFaceTessData;
class QmgSurface;

QM_KERNEL_API uint32_t TessellateFaceInside(QmSolidFaceTessData* faceTess, const QmgSurface& surface,
                                            QmGraphicParameters& request);
