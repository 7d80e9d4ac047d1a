#pragma once
// UV values of the co-edge polylines that came from 3D curves or from
// another face's stored edge: every 3D point is projected onto the face's
// surface, walking round the loop so that each projection starts from the
// UV of the point before it; on a closed surface a projection that jumps
// across the seam is moved back to the side the walk came from. The walk
// starts at the first co-edge with a UV curve, or else at the first one
// whose middle point projects to one UV away from the seam. On an open
// B-spline surface, which may fold over itself, a co-edge with a UV curve
// keeps its points on the layer of the UV curve's image, and the points a
// face tessellates for an edge get one where the fold crosses it.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "qmkgeom/QmgVector2d.h"
#include "tessellation/tessnogaps/QmLoopStripeContext.h"

QM_KERNEL_API int FindLoopStartCoEdge(LoopStripeContext& context);
// 0, -1 when the middle point cannot start the walk, or the projection's
// status.
QM_KERNEL_API int ProjectCoEdgeFromMiddle(CoEdgePolyline& line, const LoopStripeContext& context,
                                          double projectionTolerance, double coEdgeTolerance);
// 0, or -1 when a co-edge's projection failed.
QM_KERNEL_API int PropagateLoopUVs(LoopStripeContext& context);
QM_KERNEL_API int ProjectCoEdgePolyline(CoEdgePolyline& line, const QmgVector2d* previousEnd,
                                        const LoopStripeContext& context, double projectionTolerance,
                                        double coEdgeTolerance);

QM_KERNEL_API bool IsOnSurfaceSeam(const LoopStripeContext& context, const QmgVector2d& uv, double tolerance,
                                   uint8_t& nearUSeam, uint8_t& nearVSeam);
QM_KERNEL_API void SnapToNearerSeamSide(const LoopStripeContext& context, const QmgVector2d& reference,
                                        uint8_t nearUSeam, uint8_t nearVSeam, QmgVector2d& uv);
// The candidate nearest to the reference (the first of equals); the only
// one when there is one.
QM_KERNEL_API QmgVector2d NearestUVCandidate(const std::vector<QmgVector2d>& candidates, const QmgVector2d& reference);
QM_KERNEL_API bool IsNearDomainBoundary(const QmgVector2d& uv, const QmgDomain& domain, double tolerance);
