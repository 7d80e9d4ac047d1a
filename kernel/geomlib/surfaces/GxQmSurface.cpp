#include "geomlib/surfaces/GxQmSurface.h"

#include <cmath>

#include "qmkgeom/QmgSurface.h"

GxQmSurface::GxQmSurface(const QmgSurface& surface) : m_pSurface(&surface) {}

GxQmSurface::~GxQmSurface() = default;

GxStatus GxQmSurface::Evaluate(double u, double v, uint32_t ou, uint32_t ov, uint32_t sideU, uint32_t sideV,
                               uint16_t, GxVector3d* out) const {
  if (out == nullptr || !std::isfinite(u) || !std::isfinite(v)) return kGxBadArgument;
  const uint32_t order = ou > ov ? ou : ov;
  if (order > kQmgSurfaceMaxDerivativeOrder) return kGxBadArgument;
  constexpr uint32_t kSide = kQmgSurfaceMaxDerivativeOrder + 1;
  QmgVector3d partials[kSide * kSide];
  if (m_pSurface->EvaluateDerivativesAt(QmgVector2d(u, v), order, nullptr, 0, partials, sideU != 0, sideV != 0) != 0)
    return kGxBadArgument;
  // The kernel's rows hold order + 1 entries, ours ov + 1.
  for (uint32_t k = 0; k <= ou; ++k) {
    for (uint32_t l = 0; l <= ov; ++l) {
      const QmgVector3d& p = partials[k * (order + 1) + l];
      out[(ov + 1) * k + l] = {p.m_dX, p.m_dY, p.m_dZ};
    }
  }
  return kGxSuccess;
}

GxStatus GxQmSurface::EvaluatePoint(double u, double v, GxVector3d* point) const {
  if (point == nullptr || !std::isfinite(u) || !std::isfinite(v)) return kGxBadArgument;
  QmgVector3d p;
  if (m_pSurface->Evaluate(QmgVector2d(u, v), &p) != 0) return kGxBadArgument;
  *point = {p.m_dX, p.m_dY, p.m_dZ};
  return kGxSuccess;
}

GxExtent2d GxQmSurface::GetNaturalUVDomain() const {
  const QmgDomain domain = m_pSurface->GetDomain();
  if (domain.IsEmpty()) return GxExtent2d(0.0, 0.0, 0.0, 0.0);
  return GxExtent2d(domain.m_min.m_dX, domain.m_min.m_dY, domain.m_max.m_dX, domain.m_max.m_dY);
}

GxStatus GxQmSurface::Copy(GxContext* context, GxSurface** copy) const {
  if (copy == nullptr) return kGxBadArgument;
  *copy = new (context) GxQmSurface(*this);
  return *copy != nullptr ? kGxSuccess : kGxOutOfMemory;
}
