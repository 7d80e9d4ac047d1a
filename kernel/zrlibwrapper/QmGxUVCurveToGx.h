#pragma once
// The library's copy of a co-edge's uv curve, as the B-rep conversions
// give it to an edge-use, and the small curve steps they fit it with.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"

class GxCurve;
class QmgCurve;

// An edge-use holds only B-spline parameter curves: a kernel curve that is
// not one (a straight uv line, an arc) is made one that runs at the
// curve's own parameter, exactly where the kernel can (a line) and
// otherwise within a parameter tolerance far below any model tolerance
// (an arc, whose exact form is rational and runs at another parameter
// than its angle, takes polynomial spans that follow the angle). 0 and the new curve (the caller's), or the status of
// the conversion and null.
QM_KERNEL_API uint32_t ConvertUVCurveToGx(QmgCurve* uvCurve, GxCurve** out);
// The curve's natural interval.
GxExtent1d GetGxNaturalInterval(const GxCurve& curve);
// Runs the curve against its natural interval.
GxStatus ReverseGxCurve(GxCurve* curve);
