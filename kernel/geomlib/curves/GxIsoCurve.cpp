/*
 * Passes each evaluation on to the surface, with the fixed value in one parameter slot and the
 * curve parameter in the other. The direction given at construction decides the slots, and the
 * natural interval is the surface's range in the running parameter.
 */
#include "geomlib/curves/GxIsoCurve.h"

#include "geomlib/surfaces/GxSurface.h"

GxIsoCurve::GxIsoCurve(const GxSurface* surface, uint32_t direction, double value, uint32_t fixedSide)
    : GxCurve(3), m_pSurface(surface), m_uiDirection(direction), m_dValue(value), m_uiFixedSide(fixedSide) {
  const GxExtent2d domain = surface->GetNaturalUVDomain();
  const double lo = direction == 0 ? domain.UMin() : domain.VMin();
  const double hi = direction == 0 ? domain.UMax() : domain.VMax();
  // With a range of [0, 1] a value of 1.5 is stored as 1.
  if (lo > value) m_dValue = lo;
  if (value > hi) m_dValue = hi;
}

GxIsoCurve::~GxIsoCurve() = default;

GxStatus GxIsoCurve::Evaluate(double t, uint32_t n, bool side, GxVector3d* out) const {
  const uint32_t s = side ? 1u : 0u;
  // The fixed parameter gets derivative order 0 and its stored side; n and the caller's side
  // belong to the running one.
  if (m_uiDirection == 0) return m_pSurface->Evaluate(m_dValue, t, 0, n, m_uiFixedSide, s, 0, out);
  return m_pSurface->Evaluate(t, m_dValue, n, 0, s, m_uiFixedSide, 0, out);
}

GxStatus GxIsoCurve::EvaluatePoint(double t, GxVector3d* point) const {
  return m_uiDirection == 0 ? m_pSurface->EvaluatePoint(m_dValue, t, point)
                            : m_pSurface->EvaluatePoint(t, m_dValue, point);
}

GxExtent1d* GxIsoCurve::GetNaturalInterval(GxExtent1d* interval) const {
  const GxExtent2d domain = m_pSurface->GetNaturalUVDomain();
  const double lo = m_uiDirection == 0 ? domain.VMin() : domain.UMin();
  const double hi = m_uiDirection == 0 ? domain.VMax() : domain.UMax();
  // An empty range is not copied.
  if (lo <= hi) *interval = {lo, hi};
  return interval;
}
