/*
 * Computes a surface's area by nested integration: each outer sample at u = t builds an inner
 * integrand fixed at that u and integrates it over v.
 */
#include "geomlib/surfaces/GxAreaIFEO.h"

#include "geomlib/surfaces/GxSurface.h"

GxIsoCurveLengthIFEO::~GxIsoCurveLengthIFEO() = default;

GxStatus GxIsoCurveLengthIFEO::Evaluate(double t, double* value) {
  if (m_pSurface == nullptr || value == nullptr) return kGxBadArgument;
  GxVector3d d[4];
  // Orders 1 and 1 give S, Sv, Su, Suv, so d[2] is Su.
  const GxStatus status = m_pSurface->Evaluate(m_dU, t, 1, 1, 1, 1, 0, d);
  if (status != kGxSuccess) return status;
  *value = Cross(d[2], d[1]).Length();
  return kGxSuccess;
}

GxAreaIFEO::~GxAreaIFEO() = default;

GxStatus GxAreaIFEO::Evaluate(double t, double* value) {
  if (m_pSurface == nullptr || m_pExtent == nullptr || value == nullptr) return kGxBadArgument;
  GxIsoCurveLengthIFEO element(m_pSurface, t);
  return Integrate(element, m_pExtent->VMin(), m_pExtent->VMax(), 0, m_dTolerance, value);
}
