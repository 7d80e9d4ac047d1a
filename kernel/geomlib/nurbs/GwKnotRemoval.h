#pragma once
// Removal of interior knots of a C-level curve while it moves by less than
// a tolerance (Piegl and Tiller, The NURBS Book, A9.8 with the single
// removal of A5.8): the knot whose removal moves the curve least goes
// first, as long as the accumulated bound of every span it touches stays
// within the tolerance. The removals mark the knots and points they take
// (their current indices from a Fenwick tree, the next knot from a heap of
// the bounds) and the arrays are compacted once: O(n log n) for n knots.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/nurbs/GwWorkMemory.h"

// The smallest and largest weight (-DBL_MAX both for a non-rational curve)
// and the smallest and largest distance of a Cartesian control point from
// the origin.
QM_GEOMLIB_API int GwGetWeightAndRadiusBounds(const GwCurve* curve, double* smallestWeight, double* largestWeight,
                                              double* smallestRadius, double* largestRadius);
// The bound of removing once the knot knots[r], the last of its run of s:
// the distance of the two points that the removal would have to make equal
// (weights included for a rational curve). 1 for an r that is not such an
// interior knot.
QM_GEOMLIB_API int GwKnotRemovalError(const GwCurve* curve, uint32_t r, uint32_t s, double* bound);
// Removes knots from the target (the curve itself, or a copy made in the
// work memory) while the curve stays within the tolerance; the ends are
// never removed, and a single Bezier segment is left as it is. The curve
// must be clamped with interior multiplicities at most p.
QM_GEOMLIB_API int GwRemoveKnotsWithinTolerance(GwCurve* curve, double tolerance, GwCurve* target,
                                                GwWorkMemory* work);
