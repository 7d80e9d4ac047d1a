#pragma once
// Loops and faces as stripes without gaps: on a face whose surface is
// closed in neither direction no loop crosses a seam, so the co-edge
// polylines are joined directly into one closed UV polygon per loop (one
// stripe per co-edge, consecutive co-edges sharing their vertex's pool
// point). A loop whose orientation in its face is unknown gets it from the
// sign of that polygon's area.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "qmkgeom/QmgDomain.h"
#include "tessellation/tessnogaps/TessellateFaceFromLoopStripes.h"

class QmArrayOfStripes;
class QmFace;
class QmShell;
class QmGraphicParameters;
class QmLoop;
class QmPoolOfPoints;
class QmSolidFaceTessData;
class QmTopoContext;
class QmgSurface;

// The loop's stripes (emptied first) and, when the loop's own orientation
// is unknown, the orientation derived from them: the default orientation
// for a counter-clockwise polygon, its negation otherwise (also for a
// polygon without area, unless a mode of 1 is given: then the orientation
// stays 2, as it does when that polygon crosses itself). orientation is 2
// when the loop's own orientation is known. area receives the polygon's
// area sum when given. 0, or -1 when the stripes could not be built.
QM_KERNEL_API int32_t TessellateLoopWithoutGaps(QmLoop& loop, QmTopoContext& context, const QmgSurface& surface,
                                                uint32_t faceIndex, const QmgDomain& domain, QmPoolOfPoints& pool,
                                                QmGraphicParameters& request, bool defaultOrientation,
                                                QmArrayOfStripes& stripes, uint8_t& orientation,
                                                const uint8_t* mode, double* area);
QM_KERNEL_API int32_t TessellateLoopWithoutGaps(QmLoop& loop, QmTopoContext& context, const QmgSurface& surface,
                                                uint32_t faceIndex, const QmgDomain& domain, QmPoolOfPoints& pool,
                                                QmGraphicParameters& request, bool defaultOrientation,
                                                QmArrayOfStripes& stripes, uint8_t& orientation);

// The face entry as the per-face tessellation with gap filling calls it:
// the new face tessellation (count 0: the caller's first reference owns
// it) in out, also when a loop fails. 0 or the first failing loop's status.
// When a point of an inner loop lies outside the outer loop, the loops are
// tessellated once more with half the chord height and angle (the edges
// the face shares with faces done before keep their points); that second
// pass replaces the first unless one of its loops fails.
QM_KERNEL_API int32_t TessellateFaceFromLoopStripes(QmFace& face, QmTopoContext& context, QmShell* shell,
                                                    uint32_t faceIndex, QmPoolOfPoints& pool,
                                                    QmGraphicParameters& request, QmSolidFaceTessData*& out);

// 0 when every UV point of every other loop lies inside the outer loop (or
// the outer loop is unknown, or there is one loop), 1 when one does not,
// -1 for a face tessellation without loop.
QM_KERNEL_API int CheckInnerLoopsInsideOuterLoop(const QmSolidFaceTessData& face);
