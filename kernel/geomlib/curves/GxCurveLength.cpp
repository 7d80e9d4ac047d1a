// The arc length of a curve over an interval. A B-spline or adapter curve
// is cut by an evaluation cache of its own (built for the one call, never
// shared) into pieces that are smooth and turn by at most a right angle:
// a straight piece adds its chord, a curved one its integrated speed.
// Other kinds are integrated between their knots. The tolerance is shared
// out evenly over the pieces, so the sum stays within it however many
// pieces there are; a piece that does not reach its share fails the whole
// length.
#include <cmath>
#include <memory>

#include "geomlib/adapters/GxQmCurve.h"
#include "geomlib/cache/GxCurveCache.h"
#include "geomlib/cache/GxQmCurveCache.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "geomlib/curves/GxCurve.h"
#include "geomlib/solvers/GxIntegFuncEvalObj.h"
#include "qmkgeom/QmgCompensatedSum.h"

namespace {

constexpr double kDefaultTolerance = 1e-9;
// The cache's pieces: a chord distance of a tenth of the rough length, a
// turn of at most 90 degrees, pieces down to 1e-4 of the interval.
constexpr double kSizeShare = 10.0;
constexpr double kAngleLimit = 90.0;
constexpr double kRelativeSize = 0.0001;
// Equal parts a smooth stretch is cut into at most before it is left to
// the adaptive integration.
constexpr uint32_t kMaxGaussParts = 64;

// Five-point Gauss-Legendre sum of the speed over equal parts of [a, b].
GxStatus GaussSum(const GxCurve& curve, double a, double b, uint32_t parts, double* sum) {
  static const double kNodes[5] = {0.0, -0.5384693101056831, 0.5384693101056831, -0.9061798459386640,
                                   0.9061798459386640};
  static const double kWeights[5] = {0.5688888888888889, 0.4786286704993665, 0.4786286704993665,
                                     0.2369268850561891, 0.2369268850561891};
  const double h = (b - a) / parts;
  double total = 0.0;
  for (uint32_t i = 0; i < parts; ++i) {
    const double middle = a + h * (i + 0.5);
    for (int k = 0; k < 5; ++k) {
      GxVector3d d[2];
      const GxStatus status = curve.Evaluate(middle + 0.5 * h * kNodes[k], 1, true, d);
      if (status != kGxSuccess) return status;
      total += kWeights[k] * 0.5 * h * d[1].Length();
    }
  }
  *sum = total;
  return kGxSuccess;
}

// The integrated speed over [a, b]: Gauss-Legendre on 1, 2, 4, ... equal
// parts until two sums agree within the tolerance, which a smooth stretch
// reaches after a few doublings; a stretch they do not settle (a kink or a
// sharp bend inside) goes to the adaptive integration, whose failure is
// the answer.
GxStatus SmoothLength(const GxCurve& curve, double a, double b, double tolerance, double* length) {
  double previous = 0.0;
  GxStatus status = GaussSum(curve, a, b, 1, &previous);
  if (status != kGxSuccess) return status;
  for (uint32_t parts = 2; parts <= kMaxGaussParts; parts *= 2) {
    double sum = 0.0;
    if ((status = GaussSum(curve, a, b, parts, &sum)) != kGxSuccess) return status;
    if (std::fabs(sum - previous) <= tolerance) {
      *length = sum;
      return kGxSuccess;
    }
    previous = sum;
  }
  GxLengthIFEO speed(&curve);
  return GxIntegFuncEvalObj::Integrate(speed, a, b, 0, tolerance, length);
}

// The sum over the pieces of the curve's evaluation cache over the range:
// a straight Bezier piece adds its chord.
GxStatus CachedLength(const GxCurve& curve, const GxExtent1d& range, double tolerance, double* length) {
  // The cache reads the curve and never changes it.
  auto* source = const_cast<GxCurve*>(&curve);
  GxContext* context = curve.GetContext();
  const double size = curve.ApproximateLength(range, 5) / kSizeShare;
  std::unique_ptr<GxCurveCache> cache(
      curve.IsKindOf(kGxClassQmCurve)
          ? new (context) GxQmCurveCache(source, range, 1, size, kAngleLimit, 0.0, 0, 0, 0.0, kRelativeSize)
          : new (context) GxCurveCache(source, range, 1, size, kAngleLimit, 0.0, 0, 0, 0.0, kRelativeSize));
  if (cache == nullptr) return kGxOutOfMemory;
  GxStatus status = cache->Build();
  if (status != kGxSuccess) return status;
  const uint32_t n = cache->GetPieceCount();
  const double share = n > 0 ? tolerance / n : tolerance;
  QmgCompensatedSum sum;
  for (uint32_t i = 0; i < n; ++i) {
    const GxCurvePiece* piece = cache->GetPiece(i);
    if (piece == nullptr) return kGxOutOfMemory;
    const GxExtent1d span = cache->GetPieceInterval(i);
    double part = 0.0;
    if (const GxCurve* object = GxCurveCache::GetPieceObject(piece)) {
      status = SmoothLength(*object, span.m_dMin, span.m_dMax, share, &part);
    } else {
      if (piece->m_pCurve == nullptr) return kGxOutOfMemory;
      const GxBSplineCurve view(piece->m_pCurve, curve.GetDimension(), 1);
      if (view.GetDegree() == 1) {
        GxVector3d start, end;
        status = view.EvaluatePoint(span.m_dMin, &start);
        if (status == kGxSuccess) status = view.EvaluatePoint(span.m_dMax, &end);
        part = (end - start).Length();
      } else {
        status = SmoothLength(view, span.m_dMin, span.m_dMax, share, &part);
      }
    }
    if (status != kGxSuccess) return status;
    sum.Add(part);
  }
  *length = sum.Value();
  return kGxSuccess;
}

// The sum over the stretches between the curve's knots inside the range.
GxStatus KnotLength(const GxCurve& curve, const GxExtent1d& range, double tolerance, double* length) {
  GxTA<double> breaks;
  breaks.Add(range.m_dMin);
  GxTA<double> knots;
  if (curve.GetKnots(knots, nullptr) == kGxSuccess) {
    for (uint32_t i = 0; i < knots.GetCount(); ++i)
      if (knots[i] > breaks[breaks.GetCount() - 1] && knots[i] < range.m_dMax) breaks.Add(knots[i]);
  }
  breaks.Add(range.m_dMax);
  const uint32_t n = breaks.GetCount() - 1;
  QmgCompensatedSum sum;
  for (uint32_t i = 0; i < n; ++i) {
    double part = 0.0;
    const GxStatus status = SmoothLength(curve, breaks[i], breaks[i + 1], tolerance / n, &part);
    if (status != kGxSuccess) return status;
    sum.Add(part);
  }
  *length = sum.Value();
  return kGxSuccess;
}

}  // namespace

GxStatus GxCurve::ComputeLength(const GxExtent1d& interval, double tolerance, double* length) const {
  if (length == nullptr || std::isnan(interval.m_dMin) || std::isnan(interval.m_dMax)) return kGxBadArgument;
  const GxExtent1d range = ResolveInterval(interval);
  if (range.IsEmpty()) return GxUnsupportedOperation();
  if (!std::isfinite(range.m_dMin) || !std::isfinite(range.m_dMax) || std::isinf(tolerance)) return kGxBadArgument;
  if (!(tolerance > 0.0)) tolerance = kDefaultTolerance;
  double sum = 0.0;
  GxStatus status = kGxSuccess;
  if (range.m_dMax > range.m_dMin) {
    status = IsKindOf(kGxClassBSplineCurve) || IsKindOf(kGxClassQmCurve) ? CachedLength(*this, range, tolerance, &sum)
                                                                          : KnotLength(*this, range, tolerance, &sum);
  }
  if (status != kGxSuccess) return status;
  if (!std::isfinite(sum)) return kGxBadArgument;
  *length = sum;
  return kGxSuccess;
}
