#pragma once
// Restructuring of C-level curves by knot insertion: the segment of an
// interval (in place, into another curve or into a new one-block curve),
// clamping to an interval, splitting, the Bezier pieces, reversal, and the
// clean-up of knot runs longer than the degree. All work on homogeneous
// points, so rational curves stay exact. The source curve is checked first
// (GwCheckCurve); every routine answers 0, or 1 with the error recorded.
#include <cstdint>

#include "geomlib/base/GxExport.h"
#include "geomlib/nurbs/GwRecords.h"
#include "geomlib/nurbs/GwWorkMemory.h"

class GxContext;

// Clamps the curve to [a, b] in place: its knots become p + 1 copies of a,
// the knots between and p + 1 copies of b. A curve already clamped to [a, b]
// over its whole vector is left as it is. New arrays come from the work
// memory; the old ones are released from it when they belong to it.
QM_GEOMLIB_API int GwClampCurveToInterval(GwCurve* curve, double a, double b, GwWorkMemory* work);
// The segment [a, b] into the target, which may be the curve itself (new
// arrays from inPlaceWork) or another curve (ensured in targetWork).
// kGwErrorDegenerate when a >= b.
QM_GEOMLIB_API int GwExtractCurveSegment(GwCurve* curve, double a, double b, GwCurve* target,
                                         GwWorkMemory* inPlaceWork, GwWorkMemory* targetWork);
// The segment [a, b] into the prepared curve (of exactly the segment's
// sizes) or else into a new one-block curve returned in *out. 14 when
// a >= b (answered at once), 1 for a prepared curve of other sizes or a
// failure, 0 for success.
QM_GEOMLIB_API int GwExtractCurveSegmentCopy(const GwCurve* curve, double a, double b, GwCurve** out,
                                             GxContext* context, GwCurve* prepared);
// Splits at u strictly inside the knot range into a left and a right curve,
// both clamped at u; prepared curves must have exactly the sizes of their
// halves, missing ones are allocated as one-block curves. 1 without a
// report for u at or outside the range, or prepared curves of other sizes.
QM_GEOMLIB_API int GwSplitCurve(const GwCurve* curve, double u, GwCurve** left, GwCurve** right, GxContext* context,
                                GwCurve* preparedLeft, GwCurve* preparedRight);
// The Bezier pieces, one per non-empty span (GwCountKnotSpans), into the
// prepared pieces (degree p, last point index p, last knot index 2p + 1),
// each over its own span of parameters. The curve must be clamped.
QM_GEOMLIB_API int GwDecomposeCurveToBezier(const GwCurve* curve, GwCurve* const* pieces);
// The curve run the other way over the same interval (u -> a + b - u),
// into the target (the curve itself, or another curve ensured in the work
// memory).
QM_GEOMLIB_API int GwReverseCurve(GwCurve* curve, GwCurve* target, GwWorkMemory* work);
// Reduces every interior knot run above p to p (the two pieces meeting
// there join at the average of their end points) and end runs above p + 1
// to p + 1 (the points without influence go); compacts the curve when
// points were removed.
QM_GEOMLIB_API int GwMergeExcessKnots(GwCurve* curve, GwWorkMemory* work);
