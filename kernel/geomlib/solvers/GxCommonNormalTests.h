#pragma once
// Whether the segment joining a point of one operand to a point of the
// other is normal to both: perpendicular to every unit first partial (of
// a surface, Su and Sv from the upper sides; of a curve, its tangent)
// within (max |d| + 1) 1e-9 of the joining vector d. A point where a
// partial vanishes puts no condition on that partial; points that
// coincide are a common normal. A failed evaluation counts as none.
#include "geomlib/base/GxExport.h"

class GxCurve;
class GxSurface;

QM_GEOMLIB_API bool GxIsCurveSurfaceCriticalPoint(const GxSurface& surface, double u, double v, const GxCurve& curve,
                                                  double t);
QM_GEOMLIB_API bool GxIsSurfaceSurfaceCriticalPoint(const GxSurface& first, double u1, double v1,
                                                    const GxSurface& second, double u2, double v2);
// Whether a common normal of the operands is a strict local minimum of
// the distance between their points: the Hessian of the squared distance
// in the parameters (four of two surfaces, three of a surface and a
// curve) is positive definite, each pivot above 1e-9 times the largest
// diagonal term. False where an evaluation fails.
QM_GEOMLIB_API bool GxIsSurfaceSurfaceStrictMinimum(const GxSurface& first, double u1, double v1,
                                                    const GxSurface& second, double u2, double v2);
QM_GEOMLIB_API bool GxIsCurveSurfaceStrictMinimum(const GxSurface& surface, double u, double v, const GxCurve& curve,
                                                  double t);
// Both tests of one pair, each operand evaluated once (to order 2): a
// common normal that is a strict local minimum, as the critical-point test
// and then the strict-minimum test find.
QM_GEOMLIB_API bool GxIsSurfaceSurfaceStrictMinimalNormal(const GxSurface& first, double u1, double v1,
                                                          const GxSurface& second, double u2, double v2);
QM_GEOMLIB_API bool GxIsCurveSurfaceStrictMinimalNormal(const GxSurface& surface, double u, double v,
                                                        const GxCurve& curve, double t);
