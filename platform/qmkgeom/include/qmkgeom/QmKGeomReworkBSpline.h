#pragma once
// B-spline definitions reworked into the plain form other formats' writers
// expect: a rational definition whose weights are all equal becomes
// non-rational, knot vectors are clamped at the ends of their range, and
// interior knots are removed where the result stays within the tolerance of
// the source. Every point keeps its parameter (same ranges, maps, domain and
// u/v exchange), so curves on a reworked surface and parameter curves of a
// reworked edge stay valid. The distance is measured by sampling every knot
// span of the source at the same parameters; removals that would go beyond
// the tolerance are not made.
//
// Each answers 0 with a new object (count 0) in *out when something changed,
// 0 with a null *out when the object is already in that form or is not a
// B-spline, 200 for a null argument or output or a tolerance that is negative
// or not finite (tolerance 0: only the exact changes).
#include <cstdint>

#include "qmkgeom/QmKGeomExport.h"
#include "qmkgeom/QmgCountedPtr.h"

class QmgCurve;
class QmgSurface;

QMKGEOM_API uint32_t QmKGeomReworkBSplineCurve(const QmgCurve* curve, double tolerance, QmgCountedPtr<QmgCurve>* out);
QMKGEOM_API uint32_t QmKGeomReworkBSplineSurface(const QmgSurface* surface, double tolerance,
                                                 QmgCountedPtr<QmgSurface>* out);
// A parameter curve (a 2D B-spline) on the surface: the tolerance is the
// distance between the curve's image on the surface and the reworked
// curve's image at the same parameter.
QMKGEOM_API uint32_t QmKGeomReworkUVCurve(const QmgCurve* curve, const QmgSurface* surface, double tolerance,
                                          QmgCountedPtr<QmgCurve>* out);
