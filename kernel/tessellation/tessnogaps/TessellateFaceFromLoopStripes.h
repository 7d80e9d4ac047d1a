#pragma once
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"

class QmFace;
class QmGraphicParameters;
class QmPoolOfPoints;
class QmShell;
class QmSolidFaceTessData;
class QmTopoContext;

// The face's loops as stripes without gaps in a new face tessellation (out,
// also when a loop fails), checked and redone once finer as the overload in
// QmLoopStripesWithoutGaps.h says. 0 or the first failing loop's status.
QM_KERNEL_API uint32_t TessellateFaceFromLoopStripes(QmFace& face, QmTopoContext& context, QmShell& shell,
                                                     uint32_t faceIndex, QmPoolOfPoints* pool,
                                                     QmGraphicParameters& request,
                                                     QmCstPtr<QmSolidFaceTessData>& out);
