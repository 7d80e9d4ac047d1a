/*
 * Declares one exported function that takes a face with its shell and context and hands back a
 * uint32_t.
 */
#pragma once
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

/* Forward declarations suffice, as the signature names these classes only through references,
   pointers or QmCstPtr. */
class QmBrepData;
class QmFace;
class QmGraphicParameters;
class QmPoolOfPoints;
class QmShell;
class QmSolidFaceTessData;
class QmTopoContext;

QM_KERNEL_API uint32_t TessellateFaceWithGapFilling(QmFace& face, QmTopoContext& context, QmShell& shell,
                                                    uint32_t faceIndex, QmPoolOfPoints* pool,
                                                    QmGraphicParameters& request,
                                                    QmCstPtr<QmSolidFaceTessData>& out, QmBrepData* body);
