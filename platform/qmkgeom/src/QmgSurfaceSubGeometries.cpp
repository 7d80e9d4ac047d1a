// QmgSurface::ConvertSubGeometries: a copy of the surface whose defining
// curves and basis surfaces are converted, the surface's own kind kept.
#include <cstdint>

#include "qmkgeom/QmgCurve.h"
#include "qmkgeom/QmgCylindricalSurface.h"
#include "qmkgeom/QmgOffsetSurface.h"
#include "qmkgeom/QmgPipeSurface.h"
#include "qmkgeom/QmgRuledSurface.h"
#include "qmkgeom/QmgSurfOfExtrusion.h"
#include "qmkgeom/QmgSurfOfRevolution.h"
#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgTransformSurface.h"
#include "qmkgeom/QmgTypeList.h"

#define QMG_SOURCE_NAME "QmgSurfaceSubGeometries"
#include "QmgSurfaceUtil.h"

namespace {

bool Listed(const QmgTypeList* list, uint32_t type) { return list != nullptr && list->Contains(type); }

// The curve replaced by its conversion.
uint32_t ConvertCurve(const QmgApproximation* settings, QmgCountedPtr<QmgCurve>* curve) {
  if (!*curve) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgCurve> converted;
  const uint32_t status =
      settings != nullptr && Listed(settings->m_pCurveKindsBySubGeometry, (*curve)->GetType())
          ? (*curve)->ConvertSubGeometries(settings, &converted)
          : (*curve)->Approximate(nullptr, settings, settings != nullptr ? settings->m_dTolerance : 0.0, &converted,
                                  nullptr);
  if (status != 0) return status;
  if (!converted) return QMG_FAIL(kQmgSurfaceBadArgument);
  *curve = converted;
  return 0;
}

// The basis surface replaced by its conversion.
uint32_t ConvertBasis(const QmgApproximation* settings, QmgCountedPtr<QmgSurface>* basis) {
  if (!*basis) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgSurface> converted;
  const uint32_t status = settings != nullptr && Listed(settings->m_pSurfaceKindsBySubGeometry, (*basis)->GetType())
                              ? (*basis)->ConvertSubGeometries(settings, &converted)
                              : (*basis)->Approximate(nullptr, settings, &converted, nullptr);
  if (status != 0) return status;
  if (!converted) return QMG_FAIL(kQmgSurfaceBadArgument);
  *basis = converted;
  return 0;
}

}  // namespace

uint32_t QmgSurface::ConvertSubGeometries(const QmgApproximation* settings, QmgCountedPtr<QmgSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  QmgCountedPtr<QmgSurface> copy(Clone());
  if (!copy) return QMG_FAIL(kQmgSurfaceBadArgument);
  // The parts by class (a kind defined outside the library may reuse an
  // id without being one of these classes).
  QmgSurface* surface = copy.Get();
  uint32_t status = 0;
  if (auto* extrusion = dynamic_cast<QmgSurfOfExtrusion*>(surface)) {
    status = ConvertCurve(settings, &extrusion->m_curve);
  } else if (auto* revolution = dynamic_cast<QmgSurfOfRevolution*>(surface)) {
    status = ConvertCurve(settings, &revolution->m_generatrix);
  } else if (auto* ruled = dynamic_cast<QmgRuledSurface*>(surface)) {
    status = ConvertCurve(settings, &ruled->m_first);
    if (status == 0) status = ConvertCurve(settings, &ruled->m_second);
  } else if (auto* pipe = dynamic_cast<QmgPipeSurface*>(surface)) {
    status = ConvertCurve(settings, &pipe->m_spine);
    if (status == 0) status = ConvertCurve(settings, &pipe->m_rail);
  } else if (auto* offset = dynamic_cast<QmgOffsetSurface*>(surface)) {
    status = ConvertBasis(settings, &offset->m_basis);
  } else if (auto* transformed = dynamic_cast<QmgTransformSurface*>(surface)) {
    status = ConvertBasis(settings, &transformed->m_basis);
  } else if (auto* cylindrical = dynamic_cast<QmgCylindricalSurface*>(surface)) {
    status = ConvertBasis(settings, &cylindrical->m_basis);
  }
  if (status != 0) return status;
  *out = copy;
  return 0;
}
