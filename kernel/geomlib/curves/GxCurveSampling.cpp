/*
 * Cuts an interval at the curve's interior knots, divides each span evenly, and evaluates the
 * curve at the resulting parameters. The point version first builds the parameters, so both arrays
 * run in step by index.
 */
#include "geomlib/curves/GxCurveSampling.h"

#include <algorithm>
#include <cmath>

#include "geomlib/curves/GxCurve.h"

GxStatus GxSampleParameters(const GxCurve& curve, const GxExtent1d& interval, uint32_t perSpan,
                            GxTA<double>& parameters) {
  parameters.SetSize(0);
  if (interval.IsEmpty()) return GxUnsupportedOperation();
  GxTA<double> breaks;
  breaks.Add(interval.m_dMin);
  GxTA<double> knots;
  if (curve.GetKnots(knots, nullptr) == kGxSuccess) {
    for (uint32_t i = 0; i < knots.GetCount(); ++i) {
      // The ends are added separately, so knots within round-off of them are left out; they would
      // make spans of almost no length.
      const double e = (std::fabs(knots[i]) + 1.0) * 1e-12;
      if (knots[i] > interval.m_dMin + e && knots[i] < interval.m_dMax - e) breaks.Add(knots[i]);
    }
  }
  breaks.Add(interval.m_dMax);
  const uint32_t spans = breaks.GetCount() - 1;
  if (perSpan < 1) perSpan = 1;
  // Multiplied in 64 bits so the product cannot wrap. 1000 spans at 8 each would be 8000, so
  // perSpan falls to 4096 / 1000 = 4.
  if (static_cast<uint64_t>(spans) * perSpan > kGxMaxCurveSamples) perSpan = std::max<uint32_t>(1, kGxMaxCurveSamples / spans);
  // More spans than samples: every k-th break.
  const uint32_t stride = spans > kGxMaxCurveSamples ? (spans + kGxMaxCurveSamples - 1) / kGxMaxCurveSamples : 1;
  // 10000 spans give a stride of 14095 / 4096 = 3, hence 3334 steps.
  for (uint32_t s = 0; s < spans; s += stride) {
    const double a = breaks[s];
    const double b = breaks[std::min(spans, s + stride)];
    // Leaves out b, which starts the next span; the last end is added after the loop.
    for (uint32_t k = 0; k < perSpan; ++k) parameters.Add(a + (b - a) * k / perSpan);
  }
  parameters.Add(interval.m_dMax);
  return parameters.GetCount() >= 2 ? kGxSuccess : kGxOutOfMemory;
}

GxStatus GxSampleCurve(const GxCurve& curve, const GxExtent1d& interval, uint32_t perSpan, GxTA<double>& parameters,
                       GxTA<GxVector3d>& points) {
  points.SetSize(0);
  const GxStatus sampled = GxSampleParameters(curve, interval, perSpan, parameters);
  if (sampled != kGxSuccess) return sampled;
  points.SetSize(parameters.GetCount());
  if (points.GetCount() != parameters.GetCount()) return kGxOutOfMemory;
  for (uint32_t i = 0; i < parameters.GetCount(); ++i) {
    const GxStatus status = curve.EvaluatePoint(parameters[i], &points[i]);
    if (status != kGxSuccess) return status;
  }
  return kGxSuccess;
}
