/*
 * Presents a base surface in its STEP parameters by forwarding evaluation and domain queries to
 * it, and reports the domain as one smooth span. Calls reach the base through a plain pointer, so
 * a borrowed base must outlive the view.
 */
#include "geomlib/surfaces/GxSTEPSurface.h"

GxSTEPSurface::~GxSTEPSurface() {
  if (m_bOwnsBase) delete m_pBase;
  Notify(kGxEventDestroyed, nullptr, nullptr);
}

GxStatus GxSTEPSurface::Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                                 uint16_t totalOrder, GxVector3d* out) const {
  return m_pBase->EvaluateDerivativesInSTEPParameters(u, v, ou, ov, sideU, sideV, totalOrder, out);
}

GxStatus GxSTEPSurface::EvaluatePoint(double u, double v, GxVector3d* point) const {
  return m_pBase->EvaluatePointInSTEPParameters(u, v, point);
}

GxExtent2d GxSTEPSurface::GetNaturalUVDomain() const { return m_pBase->GetUVDomain(); }

GxExtent2d GxSTEPSurface::GetSmoothSubdomainAt(uint32_t, double, double, double, double) const {
  return m_pBase->GetUVDomain();
}

GxStatus GxSTEPSurface::GetKnots(uint32_t direction, GxTA<double>& knots, GxTA<unsigned long>* multiplicities) const {
  knots.SetSize(0);
  if (multiplicities != nullptr) multiplicities->SetSize(0);
  const GxExtent2d d = m_pBase->GetUVDomain();
  // Two knots of multiplicity degree + 1 describe a single clamped span: degree 2 over 0 to 360
  // gives knots 0, 360 with multiplicities 3, 3.
  knots.Add(direction == 0 ? d.UMin() : d.VMin());
  knots.Add(direction == 0 ? d.UMax() : d.VMax());
  if (multiplicities != nullptr) {
    const unsigned long m = static_cast<unsigned long>(m_pBase->GetDegree(direction) + 1);
    multiplicities->Add(m);
    multiplicities->Add(m);
  }
  return kGxSuccess;
}
