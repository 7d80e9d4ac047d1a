#pragma once
// The tessellation of curve items: the item's curve over its wire edge's
// interval becomes a polyline in a point pool, wrapped in a
// QmWireframeTessData left in the request's result. A composite curve gives
// one wire per member (the start indexes of the members in points), a
// polyline its own points, any other curve the curve tessellation by chord
// height and angle. The box is the curve's over the interval, in the
// item's units (times the body's scale).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "qmkgeom/QmgBox.h"
#include "qmkgeom/QmgInterval.h"
#include "tessellation/tessellationi/QmEdgeTessPoint.h"

class QmCurve;
class QmGraphicParameters;
struct QmTessellationRequest;
class QmgCurve;

// 0, 200 (traced) without curve, or the curve's box status.
QM_KERNEL_API uint32_t ComputeCurveItemBoundingBox(QmCurve& item, QmgBox& box);
// 0, -1 without curve or context, or without points; 200 for a chord that
// cannot be derived (traced).
QM_KERNEL_API uint32_t ComputeCurveItemTessellation(QmCurve& item, QmGraphicParameters& parameters);
// The item's PRC wire tessellation: kept when it has one, converted from
// its stored form when it has that (a failed conversion changes nothing),
// else computed with the request's parameters (a new result array, the
// compute flag set). 0, or the computation's failure.
QM_KERNEL_API uint32_t ConvertCurveItemTessellation(QmCurve& item, QmTessellationRequest& request);
// The curve over the interval by the parameters' chord height and angle: 0
// when at least one point came out, else -1.
QM_KERNEL_API uint32_t TessellateCurveInterval(const QmgCurve& curve, const QmgInterval& interval,
                                               const QmGraphicParameters& parameters, QmEdgeTessPointArray& points);
