#pragma once
// Knot vectors: the span of a parameter from one side, multiplicities,
// span counts, the validity check and the re-mapping onto an interval.
//
// Side 1 takes the span i with knots[i] <= u < knots[i+1] (the limit from
// the right), side 2 the span with knots[i] < u <= knots[i+1] (from the
// left); any other side fails with kGwErrorBadSide. A parameter below
// knots[p] gets span p, above knots[m-p] span m-p-1. The routines answer 0
// for success and 1 for failure (with the error recorded, GwErrors.h).
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwRecords.h"

inline constexpr uint16_t kGwSideRight = 1;
inline constexpr uint16_t kGwSideLeft = 2;

// Fails also for a vector too short for the degree (m < 2p + 1), a
// parameter that is not finite, or a span found that does not hold the
// parameter (the knots are not sorted there).
QM_GEOMLIB_API int GwFindSpan(const GwKnotVector* knots, uint32_t p, double u, uint16_t side, uint32_t* span);
// The same span, the even-spacing guess taking spans / (last - first) of
// the range as given.
QM_GEOMLIB_API int GwFindSpanScaled(const GwKnotVector* knots, uint32_t p, double u, uint16_t side, double scale,
                                    uint32_t* span);
QM_GEOMLIB_API int GwFindSpanAndMultiplicity(const GwKnotVector* knots, uint32_t p, double u, uint16_t side,
                                             uint32_t* span, uint32_t* multiplicity);
// The number of non-empty spans between knots[p] and knots[m-p].
QM_GEOMLIB_API uint32_t GwCountKnotSpans(const GwKnotVector* knots, uint32_t p);
// 0 when the knots are non-decreasing and [a, b] lies within
// [knots[p], knots[m-p]] with a < b; 1 otherwise.
QM_GEOMLIB_API int GwCheckKnotVector(const double* knots, uint32_t m, uint32_t p, double a, double b);
// Maps a clamped vector onto [a, b] in place (its first and last p + 1
// knots become a and b); a vector already on [a, b] is left as it is.
QM_GEOMLIB_API void GwReparametrizeKnots(GwKnotVector* knots, uint32_t p, double a, double b);
// 1 when the vector is not clamped as the shape-preserving routines need
// it: the first p + 1 knots equal and the next one larger, the same at the
// end, finite knots between that never decrease, and no interior knot of
// multiplicity above p. 0 for a valid vector.
QM_GEOMLIB_API int GwCheckClampedKnots(const GwKnotVector* knots, uint32_t p);
