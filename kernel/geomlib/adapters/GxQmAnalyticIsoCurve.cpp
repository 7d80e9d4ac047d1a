/*
 * Presents one line of a surface as a curve by turning the running parameter into an (s, t) pair
 * and passing it to the surface's kernel-side calls. The evaluators run Check first, so a missing
 * surface or a tolerance that is not positive stops them before the surface is touched.
 * ConvertToBSpline has no exact form to offer and hands the two ends of the interval to the
 * inherited approximation.
 */
#include "geomlib/adapters/GxQmAnalyticIsoCurve.h"

#include "geomlib/curves/GxBSplineCurve.h"

GxQmAnalyticIsoCurve::~GxQmAnalyticIsoCurve() = default;

GxStatus GxQmAnalyticIsoCurve::CollectReferencedObjects(GxTA<void*>& objects) const {
  objects.Add(const_cast<GxQmSurface*>(m_oSurface.Get()));
  return kGxSuccess;
}

GxStatus GxQmAnalyticIsoCurve::Copy(GxContext* context, GxCurve** copy) const {
  if (copy == nullptr) return kGxBadArgument;
  *copy = new (context) GxQmAnalyticIsoCurve(*this);
  return *copy != nullptr ? kGxSuccess : kGxOutOfMemory;
}

GxStatus GxQmAnalyticIsoCurve::Check() const {
  if (!m_oSurface) return kGxOutOfMemory;
  return m_dTolerance > 0.0 ? kGxSuccess : kGxBadArgument;
}

GxStatus GxQmAnalyticIsoCurve::Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const {
  if (const GxStatus status = Check(); status != kGxSuccess) return status;
  if (out == nullptr) return kGxBadArgument;
  // The array needs room for derivatives + 1 vectors; clearing them first leaves zeros wherever
  // the surface writes nothing.
  for (uint32_t k = 0; k <= derivatives; ++k) out[k] = GxVector3d{0, 0, 0};
  const uint32_t sideFlag = side ? 1 : 0;
  // The order goes to the running coordinate alone: for two derivatives the surface is asked for
  // orders (0, 2) in direction 0 and (2, 0) in direction 1, and the side flag moves with it.
  if (m_uiDirection == 0)
    return m_oSurface->EvaluateKernelDerivatives(At(t), 0, derivatives, 0, sideFlag, 0, m_dTolerance, false, out);
  return m_oSurface->EvaluateKernelDerivatives(At(t), derivatives, 0, sideFlag, 0, 0, m_dTolerance, false, out);
}

GxStatus GxQmAnalyticIsoCurve::EvaluatePoint(double t, GxVector3d* point) const {
  if (const GxStatus status = Check(); status != kGxSuccess) return status;
  return m_oSurface->EvaluateKernelPoint(At(t), m_dTolerance, false, point);
}

GxExtent1d* GxQmAnalyticIsoCurve::GetNaturalInterval(GxExtent1d* interval) const {
  GxExtent1d range;
  if (m_oSurface) {
    const GxQmKernelBox hull = m_oSurface->GetKernelUVBox();
    range = m_uiDirection == 0 ? hull.second : hull.first;
  }
  // Reached without a surface as well, since range then keeps its default value.
  if (range.IsEmpty()) range = GxExtent1d{double(kGxBadArgument), double(kGxBadArgument)};
  *interval = range;
  return interval;
}

GxStatus GxQmAnalyticIsoCurve::ConvertToBSpline(GxContext* context, const GxExtent1d* interval, double tolerance,
                                                bool allowGeneric, double* error, GxBSplineCurve** curve) const {
  if (curve == nullptr) return kGxBadArgument;
  *curve = nullptr;
  if (!allowGeneric) return kGxBadArgument;
  GxExtent1d range;
  if (interval != nullptr) {
    range = *interval;
  } else {
    GetNaturalInterval(&range);
  }
  GxTA<double> breaks;
  breaks.Add(range.m_dMin);
  breaks.Add(range.m_dMax);
  return ApproximateByBSpline(context, nullptr, breaks, tolerance, error, curve);
}
