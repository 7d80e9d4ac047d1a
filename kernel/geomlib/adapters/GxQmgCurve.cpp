/*
 * Answers the kernel-side operations of an adapter curve by passing them to the counted kernel
 * curve it holds, converting vectors, intervals and result codes on the way. Create checks the
 * kernel interval and installs the parameter map before it hands the adapter out, so the
 * evaluating, boxing, projecting and converting methods can work purely in kernel parameters.
 * Those methods answer kGxOutOfMemory when no kernel curve is held and kGxBadArgument when the
 * kernel call fails.
 */
#include "geomlib/adapters/GxQmgCurve.h"

#include <cmath>

#include "geomlib/adapters/GxQmPeriodicParam1d.h"
#include "geomlib/adapters/GxQmgCurveConversion.h"
#include "geomlib/curves/GxBSplineCurve.h"
#include "qmkgeom/QmgBSplineCurve.h"

namespace {

// Bounds the order in EvaluateKernelDerivatives and sizes the local array there, so the two cannot
// drift apart.
constexpr uint32_t kMaxOrder = kQmgCurveMaxDerivativeOrder;

GxVector3d stVector(const QmgVector3d& v) { return GxVector3d{v.m_dX, v.m_dY, v.m_dZ}; }

bool stFiniteInterval(const QmgInterval& interval) {
  return !interval.IsEmpty() && std::isfinite(interval.m_dMin) && std::isfinite(interval.m_dMax);
}

}  // namespace

// Reads the dimension through the pointer, so curve must not be null; Create tests that first. The
// parameter map is still unset after this constructor.
GxQmgCurve::GxQmgCurve(const QmgCountedPtr<QmgCurve>& curve) : GxQmCurve(curve->GetDimension()), m_pCurve(curve) {}

GxQmgCurve::~GxQmgCurve() = default;

GxStatus GxQmgCurve::Create(GxContext* context, const QmgCountedPtr<QmgCurve>& curve, GxQmgCurve** out) {
  if (out == nullptr) return kGxBadArgument;
  *out = nullptr;
  if (!curve) return kGxBadArgument;
  const QmgInterval interval = curve->GetInterval();
  if (!stFiniteInterval(interval)) return kGxBadArgument;
  auto* made = new (context) GxQmgCurve(curve);
  if (made == nullptr) return kGxOutOfMemory;
  const GxExtent1d range{interval.m_dMin, interval.m_dMax};
  GxStatus status = kGxSuccess;
  const double period = curve->IsPeriodic() ? curve->GetPeriod() : 0.0;
  // A curve that calls itself periodic but reports a zero, negative or infinite period gets the
  // plain map with scale 1 and offset 0.
  if (period > 0.0 && std::isfinite(period)) {
    status = made->SetParamMap(GxQmPeriodicParam1d(range, interval.m_dMin, period));
  } else {
    status = made->SetParamMap(GxQmParam1d(range, 1.0, 0.0));
  }
  // An adapter without a map must not reach the caller. Deleting it also gives back its count on
  // the kernel curve.
  if (status != kGxSuccess) {
    delete made;
    return status;
  }
  *out = made;
  return kGxSuccess;
}

// Scale and offset are compared exactly, the interval within a tolerance, and a missing map counts
// as different. A map interval wider than the kernel's is accepted: for a kernel interval of [0,
// 10] the tolerance is 1.1e-11, so a map over [-1, 12] needs nothing, while one over [2, 5] does.
bool GxQmgCurve::NeedsReparametrization() const {
  const GxQmParam1d* map = GetParamMap();
  if (map == nullptr) return true;
  if (map->GetScale() != 1.0 || map->GetOffset() != 0.0) return true;
  const QmgInterval kernel = m_pCurve->GetInterval();
  const double s0 = kernel.m_dMin, s1 = kernel.m_dMax;
  const double tolerance = (std::fabs(s0) + 1.0 + std::fabs(s1)) * 1e-12;
  const GxExtent1d natural = map->GetInterval();
  return !(natural.m_dMin <= s0 + tolerance && natural.m_dMax >= s1 - tolerance);
}

GxStatus GxQmgCurve::Copy(GxContext* context, GxCurve** copy) const {
  if (copy == nullptr) return kGxBadArgument;
  auto* made = new (context) GxQmgCurve(*this);
  if (made == nullptr) return kGxOutOfMemory;
  // The copy constructor cannot report a failure, so completeness is asked for afterwards. The
  // copy shares the same kernel curve.
  if (!made->IsComplete()) {
    delete made;
    return kGxOutOfMemory;
  }
  *copy = made;
  return kGxSuccess;
}

GxStatus GxQmgCurve::ProjectPointToKernelCandidates(uint32_t type, const GxVector3d& point, double tolerance,
                                                    bool allowOutside, uint32_t mode, GxTA<double>& parameters,
                                                    const double* bound) const {
  parameters.SetSize(0);
  if (!m_pCurve) return kGxOutOfMemory;
  const QmgInterval interval = m_pCurve->GetInterval();
  QmgArray<QmgCurvePointResult> results;
  if (m_pCurve->ProjectPoint(&interval, QmgVector3d(point.x, point.y, point.z), type == kGxProblemNearest, bound,
                             &tolerance, allowOutside ? 1 : 0, &results) != kQmgCurveOk)
    return kGxBadArgument;
  // Mode 0 keeps the first result alone: of three feet it passes on one, any other mode all three.
  // No foot at all is still a success, with parameters left empty.
  const uint32_t count = mode == 0 && results.Count() > 1 ? 1 : results.Count();
  for (uint32_t i = 0; i < count; ++i) parameters.Add(results[i].m_dParameter);
  return kGxSuccess;
}

GxStatus GxQmgCurve::EvaluateKernelPoint(double s, double tolerance, bool skipClamping, GxVector3d* point) const {
  if (point == nullptr) return kGxBadArgument;
  if (!m_pCurve) return kGxOutOfMemory;
  QmgVector3d p;
  if (m_pCurve->EvaluateDerivativesAt(s, 0, tolerance, skipClamping, &p) != kQmgCurveOk) return kGxBadArgument;
  *point = stVector(p);
  return kGxSuccess;
}

GxStatus GxQmgCurve::EvaluateKernelDerivatives(double s, uint32_t order, bool side, double tolerance,
                                               bool skipClamping, GxVector3d* out) const {
  // The order is tested before the kernel writes order + 1 vectors into the fixed array; out needs
  // room for as many, with the point itself in entry 0.
  if (out == nullptr || order > kMaxOrder) return kGxBadArgument;
  if (!m_pCurve) return kGxOutOfMemory;
  QmgVector3d vectors[kMaxOrder + 1];
  if (m_pCurve->EvaluateDerivativesAt(s, order, tolerance, skipClamping, vectors, side) != kQmgCurveOk)
    return kGxBadArgument;
  for (uint32_t k = 0; k <= order; ++k) out[k] = stVector(vectors[k]);
  return kGxSuccess;
}

GxStatus GxQmgCurve::ComputeKernelBoundingVolume(const GxExtent1d& kernelInterval, GxParallelepiped* volume) const {
  if (volume == nullptr) return kGxBadArgument;
  if (!m_pCurve) return kGxOutOfMemory;
  const QmgInterval interval(kernelInterval.m_dMin, kernelInterval.m_dMax);
  QmgBox box;
  // An invalid box is refused because its corners would not form proper intervals.
  if (m_pCurve->ComputeBox(&interval, &box) != kQmgCurveOk || !box.IsValid()) return kGxBadArgument;
  *volume = GxParallelepiped();
  volume->SetIntervals(GxExtent1d{box.m_min.m_dX, box.m_max.m_dX}, GxExtent1d{box.m_min.m_dY, box.m_max.m_dY},
                       GxExtent1d{box.m_min.m_dZ, box.m_max.m_dZ});
  return kGxSuccess;
}

GxStatus GxQmgCurve::ConvertKernelToBSpline(GxContext* context, const GxExtent1d& kernelInterval, double tolerance,
                                            double* error, GxBSplineCurve** curve) const {
  if (curve == nullptr) return kGxBadArgument;
  *curve = nullptr;
  if (!m_pCurve) return kGxOutOfMemory;
  const QmgInterval interval = ConvertGxInterval(kernelInterval);
  // Non-rational, so that the form runs with the kernel parameter (a
  // rational arc would not).
  QmgApproximation settings;
  settings.m_bNoRational = 1;
  settings.m_dTolerance = tolerance;
  // The conversion writes *error only when it succeeds; its detailed code is reduced to
  // kGxBadArgument here.
  if (ConvertKernelCurveToGxBSpline(m_pCurve, &interval, settings, error, curve, context) != kGxConvOk)
    return kGxBadArgument;
  return kGxSuccess;
}

// The kernel curve is shared with the copies of this adapter, so a change made in place would
// reach them too.
GxStatus GxQmgCurve::ScaleKernelGeometry(double) { return kGxBadArgument; }

GxStatus GxQmgCurve::ExtendKernelDomain(const GxExtent1d&) { return kGxBadArgument; }
