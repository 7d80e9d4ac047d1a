#pragma once
// The sample parameters the generic curve algorithms start from: every
// distinct knot inside the interval (a curve without knots has only the
// interval's ends) and, between them, enough samples per span that each
// piece of the polygon turns little. The count is bounded whatever the
// curve: spans beyond the limit share the samples.
#include <cstdint>

#include "geomlib/base/GxExtent.h"
#include "geomlib/base/GxStatus.h"
#include "geomlib/base/GxTA.h"
#include "geomlib/base/GxVector3d.h"

class GxCurve;

inline constexpr uint32_t kGxMaxCurveSamples = 4096;

// The sample parameters alone (increasing, both ends included).
GxStatus GxSampleParameters(const GxCurve& curve, const GxExtent1d& interval, uint32_t perSpan,
                            GxTA<double>& parameters);
// Parameters (increasing, both ends included) and their points; the
// evaluation status when a point cannot be evaluated.
GxStatus GxSampleCurve(const GxCurve& curve, const GxExtent1d& interval, uint32_t perSpan, GxTA<double>& parameters,
                       GxTA<GxVector3d>& points);
