#pragma once
// Insertion of seam points where a loop's UV polyline crosses a seam of a
// closed surface: a chord whose step is shorter across the seam than
// inside the domain gets two points at the crossing, with one pool index
// and the UVs of the two sides of the seam.
#include <cstdint>

#include "base/QmKernelExport.h"

#include "base/QmTArray.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/tessgaps/QmLoopSeamContext.h"

class QmgSurface;

using QmUVArray = QmTArray<QmgVector2d>;

// Walks the context's current point array. first: the loop's first
// co-edge (stores the seam description and the loop's first point). With
// noSplit the chords are only classified. uvArray (optional) is kept
// parallel to the points; partnerSurface gives the UVs of inserted points
// in it. tolerance (optional) is the chord height for refining crossings.
QM_KERNEL_API void InsertSeamCrossings(QmLoopSeamContext& context, bool first, bool noSplit, double uMin, double uMax, double vMin,
                         double vMax, double uPeriod, double vPeriod, bool closedU, bool closedV,
                         const QmSeamLine& uSeam, const QmSeamLine& vSeam, QmUVArray* uvArray,
                         const QmgSurface* partnerSurface, const double* tolerance);

// The UV where the chord from previous to current, unwrapped across the
// seam, meets the seam line, and the fraction of the chord from previous
// at which it does. 0, or -1 when the lines do not meet.
QM_KERNEL_API int32_t ComputeSeamCrossing(bool isU, const QmgDomain& domain, const QmSeamLine& seam, const QmgVector2d& previous,
                            const QmgVector2d& current, const QmgSurface& surface, QmgVector2d& outUV,
                            double& outFraction, const double* tolerance);

// Insert the seam pair at the context's current position.
QM_KERNEL_API void SplitAtUSeam(QmLoopSeamContext& context, double fraction, QmUVArray* uvArray, const QmgSurface* partnerSurface);
QM_KERNEL_API void SplitAtVSeam(QmLoopSeamContext& context, double fraction, QmUVArray* uvArray, const QmgSurface* partnerSurface);

// When index is still unset: with reuse, the pool index of the point at
// position (when it has one); otherwise point3d added to the pool.
QM_KERNEL_API void GetCrossingPointIndex(QmEdgeTessPointArray& points, uint32_t position, const QmgVector3d& point3d,
                           uint32_t& index, QmPoolOfPoints& pool, bool reuse);
// Inserts into the UV array, at position, the UV of point3d: interpolated
// between the neighbouring entries, then projected onto the surface when
// one is given.
QM_KERNEL_API void InsertProjectedUV(const QmEdgeTessPointArray& points, uint32_t position, const QmgVector3d& point3d,
                       QmUVArray& uvArray, const QmgSurface* surface, double squaredTolerance);
QM_KERNEL_API void SetSeamDescription(QmLoopSeamContext& context, double uMin, double uMax, double vMin, double vMax,
                        double uPeriod, double vPeriod, bool closedU, bool closedV, const QmSeamLine& uSeam,
                        const QmSeamLine& vSeam);

// The surface projection shared by the seam code: from the guess, the
// result shifted by whole periods of closed directions to lie within half
// a period of the guess. False when the projection fails.
QM_KERNEL_API bool ProjectNearGuess(const QmgSurface& surface, const QmgVector3d& point, const QmgVector2d& guess, double tolerance,
                      QmgVector2d& out);
