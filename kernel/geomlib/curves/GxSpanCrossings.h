#pragma once
// The crossings of two polynomial B-spline curves lying in one plane of
// constant z, found on their Bezier spans at once, without the pieces of
// an evaluation cache: each pair of spans is clipped against the other
// span's fat line (widened by the tolerance) or halved, and the small pairs
// left are finished by the curves' local intersection. The answer is
// decided only when every meeting it finds is an isolated crossing at a
// clear angle inside both intervals, away from their ends and from the
// other crossings; anything else (overlaps, touching or nearly touching
// curves, ends lying on the other curve, closed curves, rational or
// non-plane curves, a pair the work bound leaves open) stays undecided and
// goes to the solve over the caches, which answers it in full.
#include "geomlib/base/GxExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/curves/GxSolutionArray.h"

class GxCurve;

// The crossings in order along the first curve (the records the solve over
// the caches gives them: kind point, two parameters, the distance as
// value), with decided set; solutions stays empty and decided false when
// the spans cannot decide. Never fails: a failing evaluation leaves the
// answer undecided.
QM_GEOMLIB_API GxStatus GxFindSpanCrossings(const GxCurve& curve1, const GxExtent1d& interval1,
                                            const GxCurve& curve2, const GxExtent1d& interval2, double tolerance,
                                            GxSolutionArray& solutions, bool* decided);
