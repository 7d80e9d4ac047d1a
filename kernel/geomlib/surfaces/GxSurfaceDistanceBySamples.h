#pragma once
// The nearest points of a curve or of a second surface to a surface whose
// solves have no evaluation cache (an adapter over a kernel surface), from
// samples: the samples of the curve (or of the second surface on a grid)
// whose distance to the surface is a local minimum start alternating
// projections of each operand onto the other, which settle on a pair of
// mutual feet (a common normal, a meeting point, or a pair held by an end
// of the interval or a side of an extent). The records are the ones
// within the tolerance of the nearest, as the cached solves write them:
// curve and surface (value, t, u, v); two surfaces (value, u, v, then u2,
// v2 in extra[0] and extra[1]).
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/curves/GxSolutionArray.h"

class GxCurve;
class GxSurface;

// kGxBadArgument for an extent or interval that is empty or unbounded; a
// failing evaluation's status.
GxStatus GxNearestCurveSurfaceBySamples(const GxSurface& surface, const GxExtent2d& extent, const GxCurve& curve,
                                        const GxExtent1d& interval, double tolerance, GxSolutionArray& solutions);
GxStatus GxNearestSurfaceSurfaceBySamples(const GxSurface& surface, const GxExtent2d& extent, const GxSurface& other,
                                          const GxExtent2d& otherExtent, double tolerance,
                                          GxSolutionArray& solutions);
