#pragma once
// Turns the loops of a face on a closed surface into closed regions of the
// face's UV domain when some loop crosses the seam: the crossing loops are
// cut where they jump from one side of the domain to the opposite one, and
// the pieces are joined along the domain boundary, counter-clockwise.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/tessgaps/QmSeamPoint.h"

class QmFace;
class QmGraphicParameters;
class QmSolidFaceTessDataLClosed;
class QmgSurface;

// The face result holds one stripe array per loop with its orientation
// flag; crossing holds one byte per loop (1: the loop crosses the seam).
// The regions and copies of the other loops become the closed loops of
// the result, the regions its outer loops. 0 when regions were built;
// without regions the result of ComputeOuterLoops; -1 on inconsistent seam
// points (odd count, a trace that finds no way out, a failed walk).
// faceLoopCount is the number of loops of the face itself.
QM_KERNEL_API int32_t MeshSeamCrossingLoops(QmSolidFaceTessDataLClosed& result, const QmgSurface& surface,
                                            const QmgDomain& domain, bool closedU, bool closedV,
                                            const QmGraphicParameters& request, double tolerance,
                                            const QmTArray<uint8_t>& crossing, uint32_t faceLoopCount);
QM_KERNEL_API int32_t MeshSeamCrossingLoops(QmSolidFaceTessDataLClosed& result, const QmFace& face,
                                            const QmgDomain& domain, bool closedU, bool closedV,
                                            const QmGraphicParameters& request, double tolerance,
                                            const QmTArray<uint8_t>& crossing);

// True when the two points lie exactly on the opposite bounds of a checked
// direction.
QM_KERNEL_API bool IsSeamJump(const QmgVector2d& a, const QmgVector2d& b, bool checkU, bool checkV, double uMin,
                              double uMax, double vMin, double vMax);
// Pairs each end point (even places) with a start point (odd places),
// both sorted counter-clockwise around the domain from (umin, vmin): the
// output alternates end and start. Points on no side are left out. -1 for
// an odd count or unequal numbers of end and start points on the sides.
QM_KERNEL_API int32_t PairSeamPoints(std::vector<QmSeamPoint>& seamPoints, double uMin, double uMax, double vMin,
                                     double vMax, std::vector<QmSeamPoint>& out);
// True when b lies at or after a counter-clockwise around the domain.
QM_KERNEL_API bool SeamPointPrecedes(const QmSeamPoint& a, const QmSeamPoint& b);
