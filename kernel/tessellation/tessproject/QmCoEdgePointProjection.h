#pragma once
// The UVs of a co-edge's boundary points on a face's surface: from the
// co-edge's UV curve when it lies on the 3D point, from UVs already stored
// for the same surface, or by projecting the 3D points; among several
// candidates the one nearest to the previous point is taken, and on closed
// surfaces during gap filling the seam-aware routines choose.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgInterval.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"
#include "tessellation/tessproject/QmSeamSideRules.h"

class QmCoEdge;
class QmgCurve;
class QmgSurface;

// The UV candidates of the 3D point: the guess alone with useGuessOnly;
// otherwise the surface's nearest points (from the guess when given, the
// twins on the opposite bound of a closed direction included), retried once
// with ten times the projection tolerance. 0, or non-zero with no candidate.
QM_KERNEL_API int32_t ProjectPointWithRetry(const QmgSurface& surface, const QmgVector3d& point,
                                            double projectionTolerance, double tolerance, bool localFlag,
                                            const QmgVector2d* guess, bool useGuessOnly, QmUVCandidates& candidates);
// The UV curve at the parameter of point i mapped onto the curve's
// interval (reversed unless sameSense), brought into the domain's period
// in closed directions. 0, -1 for points of one parameter, or the status
// of the evaluation.
QM_KERNEL_API int32_t EvaluateUVCurveAtPoint(uint32_t i, const QmgCurve& uvCurve, bool sameSense,
                                             const QmgInterval& interval, const QmgDomain& domain, bool closedU,
                                             bool closedV, const QmEdgeTessPointArray& points, QmgVector2d& outUV);
// Snaps a coordinate lying just outside the domain (within 1e-6 of the u
// extent) onto its bound. True when the UV lies farther outside.
QM_KERNEL_API bool ClampToDomainWithTolerance(const QmgDomain& domain, QmgVector2d& uv);
// The candidate nearest to the reference (the first on equal distances).
QM_KERNEL_API QmgVector2d NearestCandidate(const QmgVector2d& reference, const QmUVCandidates& candidates);

// Gives every point its UV. coEdge may be null when no UV curve is used.
// curve: the co-edge's UV curve when uvCurveAvailable. sameSurface: the
// points carry UVs on this surface already. 0, -1 when a projection fails
// or gives no candidate, or the status of a failed evaluation.
QM_KERNEL_API int32_t ProjectCoEdgePoints(const QmCoEdge* coEdge, bool dirFlag, bool loopOrientIs1, double tolerance,
                                          const QmgSurface& surface, const QmgDomain& domain, bool closedU,
                                          bool closedV, const QmgCurve* curve, const QmgVector2d* previousEndUV,
                                          bool gapFilling, bool uvCurveAvailable, QmEdgeTessPointArray& points,
                                          uint8_t* outNoSplit, bool sameSurface);
