/*
 * Evaluates a borrowed curve and projects each result onto a plane. Initialize comes first: before
 * it both evaluations answer kGxBadArgument and the interval is returned unwritten.
 */
#include "geomlib/curves/GxProjectedCurve.h"

#include "geomlib/base/GxPlaneGeometry.h"

GxProjectedCurve::~GxProjectedCurve() = default;

void GxProjectedCurve::Initialize(const GxCurve* curve, const GxVector3d& planePoint, const GxVector3d& planeNormal,
                                  uint32_t mode) {
  m_pCurve = curve;
  m_oPoint = planePoint;
  m_oNormal = planeNormal;
  m_uiMode = mode;
}

GxStatus GxProjectedCurve::Evaluate(double t, uint32_t derivatives, bool side, GxVector3d* out) const {
  if (m_pCurve == nullptr) return kGxBadArgument;
  const GxStatus status = m_pCurve->Evaluate(t, derivatives, side, out);
  if (status != kGxSuccess) return status;
  out[0] = GxProjectPointOnAxisPlane(out[0], m_oPoint, m_oNormal);
  const GxVector3d zero{0, 0, 0};
  // Derivatives are projected about the origin, because the plane point would add a constant to
  // them: with normal (0, 0, 1), (1, 2, 3) becomes (1, 2, 0).
  for (uint32_t i = 1; i <= derivatives; ++i) out[i] = GxProjectPointOnAxisPlane(out[i], zero, m_oNormal);
  return kGxSuccess;
}

GxStatus GxProjectedCurve::EvaluatePoint(double t, GxVector3d* point) const {
  if (m_pCurve == nullptr) return kGxBadArgument;
  // A local takes the result, so a failed evaluation leaves the caller's point untouched.
  GxVector3d p{0, 0, 0};
  const GxStatus status = m_pCurve->EvaluatePoint(t, &p);
  if (status != kGxSuccess) return status;
  *point = GxProjectPointOnAxisPlane(p, m_oPoint, m_oNormal);
  return kGxSuccess;
}

GxExtent1d* GxProjectedCurve::GetNaturalInterval(GxExtent1d* interval) const {
  if (m_pCurve == nullptr) return interval;
  return m_pCurve->GetNaturalInterval(interval);
}
