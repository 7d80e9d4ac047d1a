#pragma once
// The UV choice for a co-edge's points on a surface closed in one or both
// directions while a loop's gaps are being filled: points whose candidates
// lie on a seam (or a bound of a closed direction) take the side that
// agrees with the co-edge's travel along the seam and the loop's
// orientation, with the previous point, or with the projection of the 3D
// midpoint to their neighbour. The first point is settled last.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgDomain.h"
#include "tessellation/tessellationi/QmOwnedEdgeTessPoints.h"

class QmCoEdge;
class QmgCurve;
class QmgSurface;

// 0, or -1 when a projection fails or gives no candidate.
QM_KERNEL_API int32_t ProjectPointsBothClosed(const QmCoEdge* coEdge, bool dirFlag, bool loopOrientIs1,
                                              double tolerance, const QmgSurface& surface, const QmgDomain& domain,
                                              bool closedU, bool closedV, const QmgCurve* uvCurve,
                                              const QmgVector2d* previousEndUV, QmEdgeTessPointArray& points,
                                              bool sameSurface);
// 0, -1 when a projection fails, or the status of a failed evaluation.
// outNoSplit becomes 1 when the first point, on the seam, took its side
// from a midpoint off the seam.
QM_KERNEL_API int32_t ProjectPointsOneClosed(const QmCoEdge* coEdge, bool dirFlag, bool loopOrientIs1,
                                             double tolerance, const QmgSurface& surface, const QmgDomain& domain,
                                             bool closedU, bool closedV, const QmgCurve* uvCurve,
                                             const QmgVector2d* previousEndUV, QmEdgeTessPointArray& points,
                                             uint8_t& outNoSplit, bool sameSurface);
