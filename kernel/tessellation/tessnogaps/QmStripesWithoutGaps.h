#pragma once
// The stripes-without-gaps path of faces and loops, and the closedness test
// that chooses between it and the gap filling of closed surfaces.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"

class QmArrayOfStripes;
class QmFace;
class QmGraphicParameters;
class QmLoop;
class QmPoolOfPoints;
class QmShell;
class QmSolidFaceTessData;
class QmTopoContext;
class QmgSurface;

// The face spans the surface's whole domain in the direction (u or v) and
// the surface is closed there within the tolerance.
QM_KERNEL_API bool CurveMatchesIsoRange(const QmgSurface& surface, const QmgDomain& domain, bool u, double tolerance);
// The face's loops as stripes without gaps; the out reference receives the
// new face tessellation. 0 on success.
QM_KERNEL_API int32_t TessellateFaceFromLoopStripes(QmFace& face, QmTopoContext& context, QmShell* shell,
                                                    uint32_t faceIndex, QmPoolOfPoints& pool,
                                                    QmGraphicParameters& request, QmSolidFaceTessData*& out);
// One loop as stripes without gaps. 0 on success.
QM_KERNEL_API int32_t TessellateLoopWithoutGaps(QmLoop& loop, QmTopoContext& context, const QmgSurface& surface,
                                                uint32_t faceIndex, const QmgDomain& domain, QmPoolOfPoints& pool,
                                                QmGraphicParameters& request, bool defaultOrientation,
                                                QmArrayOfStripes& stripes, uint8_t& orientation);
