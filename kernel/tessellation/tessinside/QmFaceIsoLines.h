#pragma once
// Display iso lines of a face: a requested number of lines of constant u
// and of constant v, evenly spaced over each parameter domain of the face,
// clipped to its loops and stored as stripes of pool points in the face
// record (one stripe set per line, one stripe per inside piece).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/tessinside/TessellateFaceIsoLines.h"

class QmgSurface;
class QmGraphicParameters;
class QmArrayOfStripes;
class QmSolidFaceTessData;

// The numbers of lines of constant v and of constant u per domain, kept
// per thread until set again (both 0 at start).
QM_KERNEL_API void SetIsoLineCounts(uint32_t constantVCount, uint32_t constantUCount);
QM_KERNEL_API void GetIsoLineCounts(uint32_t& constantVCount, uint32_t& constantUCount);

// TessellateFaceIsoLines (declared with the driver's other face steps):
// N lines in an open direction lie at 1/(N+1) .. N/(N+1) of the domain,
// in a closed one at (i - 0.5)/N, so that none falls on the seam. 0, 200
// for a null face record, or the status of the step that failed.

// The pieces of the segment a-b inside the face (their midpoints inside
// exactly one loop), between its crossings with the loops, appended to
// lines. With mustCross, nothing when the segment misses the inside of
// the loops' box (touching its border is missing it).
QM_KERNEL_API int ClipIsoLineToFace(QmSolidFaceTessData& face, const QmgSurface& surface, const QmgVector2d& a,
                                    const QmgVector2d& b, const QmGraphicParameters& request, QmArrayOfStripes& lines,
                                    bool mustCross);

// The part of a-b inside the box: crosses is false when the segment
// misses it, meets it in one point, or its inside part runs along the
// box's border. Always 0.
QM_KERNEL_API int ClipSegmentToDomain(const QmgDomain& box, const QmgVector2d& a, const QmgVector2d& b, bool& crosses,
                                      QmgVector2d& aClipped, QmgVector2d& bClipped);

// The box of the UV entries of every loop (the last entry of each stripe
// left out); the empty box when there is none. Always 0.
QM_KERNEL_API int ComputeLoopsUVBox(const QmSolidFaceTessData& face, QmgDomain& box);

// The crossings (0 to 2) of the iso line through linePoint (of constant u
// when constantU) with the segment p-q: an end on the line is itself a
// crossing; an interpolated one is rounded to single precision. Always 0.
QM_KERNEL_API int IntersectIsoLineWithSegment(const QmgVector2d& linePoint, bool constantU, const QmgVector2d& p,
                                              const QmgVector2d& q, uint32_t& count, QmgVector2d points[2]);

QM_KERNEL_API bool IsPointOnDomainBorder(const QmgDomain& box, const QmgVector2d& p, double tolerance);
