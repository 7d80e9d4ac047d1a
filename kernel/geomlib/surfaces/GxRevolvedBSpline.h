#pragma once
// B-spline curves turned and swept about an axis.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxVector3d.h"

class GxContext;
class GxBSplineCurve;
class GxBSplineSurface;

// A copy of the curve turned about the line through the point along the
// unit axis by the angle (degrees, right-handed about the axis).
QM_GEOMLIB_API GxStatus GxTurnBSplineCurve(GxContext* context, const GxBSplineCurve& curve, const GxVector3d& point,
                                           const GxVector3d& axis, double angle, GxBSplineCurve*& turned);
// The rational surface the curve sweeps turning about the line through the
// point along the unit axis from the start to the end angle (degrees, at
// most one turn), in arcs of at most 90 degrees: the angular direction
// first (its knots the angles of the arc ends) and the curve's second, or
// the reverse with uvSwapped. The curve at angle 0 is the curve as given.
// kGxBadArgument for an empty or over-long sweep or a curve without data.
QM_GEOMLIB_API GxStatus GxRevolveBSplineCurve(GxContext* context, const GxBSplineCurve& curve, const GxVector3d& point,
                                              const GxVector3d& axis, double startAngle, double endAngle,
                                              uint32_t uvSwapped, GxBSplineSurface*& surface);
