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
class QmProductTessellation;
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
// The item tessellated for the job (options: its low byte forces a new
// tessellation). An item with a PRC wire tessellation keeps it unless
// forced. Otherwise, unless forced, a stored tessellation is kept: added to
// the job's tessellations, or for the PRC form (form 2) converted and
// dropped. A new one is computed: form 2 converts into the PRC wire
// tessellation, form 1 hands the computed wireframe to the tessellation
// hook, form 0 makes it the item's stored tessellation (added to the
// job's). With a job mode of 2 or more the item's wire edge is then
// dropped (the item cannot be tessellated again). 0, or the computation's
// failure (nothing is dropped then).
QM_KERNEL_API uint32_t TessellateCurveItem(QmCurve& item, uint32_t options, QmProductTessellation& job);
// The curve over the interval by the parameters' chord height and angle: 0
// when at least one point came out, else -1.
QM_KERNEL_API uint32_t TessellateCurveInterval(const QmgCurve& curve, const QmgInterval& interval,
                                               const QmGraphicParameters& parameters, QmEdgeTessPointArray& points);
