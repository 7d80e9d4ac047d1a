// QmgSurface::ConvertSubGeometries: a copy of the surface whose defining
// curves and basis surfaces are converted, the surface's own kind kept.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "qmkgeom/QmKGeomDefiningGeometry.h"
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

// A missing list contains nothing, so each kind is then approximated.
bool Listed(const QmgTypeList* list, uint32_t type) { return list != nullptr && list->Contains(type); }

// The curve replaced by its conversion.
uint32_t ConvertCurve(const QmgApproximation* settings, QmgCountedPtr<QmgCurve>* curve) {
  if (!*curve) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgCurve> converted;
  // A curve of a listed kind keeps its kind and has its own defining geometry converted; any other
  // is approximated as a whole, with tolerance 0 when there are no settings.
  const uint32_t status =
      settings != nullptr && Listed(settings->m_pCurveKindsBySubGeometry, (*curve)->GetType())
          ? (*curve)->ConvertSubGeometries(settings, &converted)
          : (*curve)->Approximate(nullptr, settings, settings != nullptr ? settings->m_dTolerance : 0.0, &converted,
                                  nullptr);
  if (status != 0) return status;
  // Success without a result counts as a failure, so the slot is never overwritten with null.
  if (!converted) return QMG_FAIL(kQmgSurfaceBadArgument);
  *curve = converted;
  return 0;
}

// The basis surface replaced by its conversion.
uint32_t ConvertBasis(const QmgApproximation* settings, QmgCountedPtr<QmgSurface>* basis) {
  if (!*basis) return QMG_FAIL(kQmgSurfaceBadArgument);
  QmgCountedPtr<QmgSurface> converted;
  // The recursion for nested surfaces: if the basis of an offset surface is an extrusion and that
  // kind is listed, the basis stays an extrusion and only its curve is converted. If it is not
  // listed, the basis itself is approximated.
  const uint32_t status = settings != nullptr && Listed(settings->m_pSurfaceKindsBySubGeometry, (*basis)->GetType())
                              ? (*basis)->ConvertSubGeometries(settings, &converted)
                              : (*basis)->Approximate(nullptr, settings, &converted, nullptr);
  if (status != 0) return status;
  if (!converted) return QMG_FAIL(kQmgSurfaceBadArgument);
  *basis = converted;
  return 0;
}

// The slots of the surface's defining curves and basis surfaces, in the
// order QmKGeomDefiningGeometry.h gives (by class: a kind defined outside
// the library may reuse an id without being one of these classes).
void DefiningSlots(QmgSurface& surface, std::vector<QmgCountedPtr<QmgCurve>*>* curves,
                   std::vector<QmgCountedPtr<QmgSurface>*>* bases) {
  // The slots are pointers to the surface's own members: assigning through one changes the
  // surface, and they are valid only while it lives. A surface of none of these classes leaves
  // both vectors empty. Callers match geometry to slots by position, so the order of the pushes
  // matters.
  if (auto* extrusion = dynamic_cast<QmgSurfOfExtrusion*>(&surface)) {
    curves->push_back(&extrusion->m_curve);
  } else if (auto* revolution = dynamic_cast<QmgSurfOfRevolution*>(&surface)) {
    curves->push_back(&revolution->m_generatrix);
  } else if (auto* ruled = dynamic_cast<QmgRuledSurface*>(&surface)) {
    curves->push_back(&ruled->m_first);
    curves->push_back(&ruled->m_second);
  } else if (auto* pipe = dynamic_cast<QmgPipeSurface*>(&surface)) {
    curves->push_back(&pipe->m_spine);
    curves->push_back(&pipe->m_rail);
  } else if (auto* offset = dynamic_cast<QmgOffsetSurface*>(&surface)) {
    bases->push_back(&offset->m_basis);
  } else if (auto* transformed = dynamic_cast<QmgTransformSurface*>(&surface)) {
    bases->push_back(&transformed->m_basis);
  } else if (auto* cylindrical = dynamic_cast<QmgCylindricalSurface*>(&surface)) {
    bases->push_back(&cylindrical->m_basis);
  }
}

}  // namespace

// Replaces the slots of a clone, so this surface keeps its own pointers. *out is emptied first and
// filled only when every conversion has succeeded. A surface without slots comes back as a plain
// clone.
uint32_t QmgSurface::ConvertSubGeometries(const QmgApproximation* settings, QmgCountedPtr<QmgSurface>* out) const {
  if (out == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  *out = QmgCountedPtr<QmgSurface>();
  QmgCountedPtr<QmgSurface> copy(Clone());
  if (!copy) return QMG_FAIL(kQmgSurfaceBadArgument);
  std::vector<QmgCountedPtr<QmgCurve>*> curves;
  std::vector<QmgCountedPtr<QmgSurface>*> bases;
  DefiningSlots(*copy, &curves, &bases);
  uint32_t status = 0;
  // The first failure ends both loops, and the partly converted clone is dropped.
  for (size_t i = 0; i < curves.size() && status == 0; ++i) status = ConvertCurve(settings, curves[i]);
  for (size_t i = 0; i < bases.size() && status == 0; ++i) status = ConvertBasis(settings, bases[i]);
  if (status != 0) return status;
  *out = copy;
  return 0;
}

// Hands out plain pointers while the references stay in the surface's slots, so the entries should
// not be used after the surface is gone or its geometry replaced. An empty slot appears as a null
// entry, which keeps the positions right.
uint32_t QmKGeomGetDefiningGeometry(const QmgSurface* surface, QmgArray<QmgCurve*>* curves,
                                    QmgArray<QmgSurface*>* surfaces) {
  if (surface == nullptr || curves == nullptr || surfaces == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  curves->SetSize(0);
  surfaces->SetSize(0);
  std::vector<QmgCountedPtr<QmgCurve>*> curveSlots;
  std::vector<QmgCountedPtr<QmgSurface>*> baseSlots;
  // The cast only lets both uses share DefiningSlots; the slots are just read here.
  DefiningSlots(const_cast<QmgSurface&>(*surface), &curveSlots, &baseSlots);
  // Append answers 0xFFFFFFFF on failure, and the arrays then keep what was added before it.
  for (QmgCountedPtr<QmgCurve>* slot : curveSlots)
    if (curves->Append(slot->Get()) == 0xFFFFFFFFu) return QMG_FAIL(kQmgSurfaceBadArgument);
  for (QmgCountedPtr<QmgSurface>* slot : baseSlots)
    if (surfaces->Append(slot->Get()) == 0xFFFFFFFFu) return QMG_FAIL(kQmgSurfaceBadArgument);
  return 0;
}

// All checks come before the first assignment, so a refused call leaves the surface unchanged.
uint32_t QmKGeomReplaceDefiningGeometry(QmgSurface* surface, QmgCurve* const* curves, uint32_t curveCount,
                                        QmgSurface* const* surfaces, uint32_t surfaceCount) {
  if (surface == nullptr || (curveCount != 0 && curves == nullptr) || (surfaceCount != 0 && surfaces == nullptr))
    return QMG_FAIL(kQmgSurfaceBadArgument);
  std::vector<QmgCountedPtr<QmgCurve>*> curveSlots;
  std::vector<QmgCountedPtr<QmgSurface>*> baseSlots;
  DefiningSlots(*surface, &curveSlots, &baseSlots);
  // The counts must match exactly: a ruled surface takes two curves and no surface, an offset
  // surface no curve and one surface.
  if (curveSlots.size() != curveCount || baseSlots.size() != surfaceCount) return QMG_FAIL(kQmgSurfaceBadArgument);
  for (uint32_t i = 0; i < curveCount; ++i)
    if (curves[i] == nullptr || curves[i]->GetDimension() != 3 || curves[i]->GetInterval().IsEmpty())
      return QMG_FAIL(kQmgSurfaceBadArgument);
  for (uint32_t i = 0; i < surfaceCount; ++i)
    if (surfaces[i] == nullptr) return QMG_FAIL(kQmgSurfaceBadArgument);
  // Taken before the slots change, because the own ranges can depend on the geometry about to be
  // replaced.
  QmgInterval before[2] = {surface->GetOwnRange(0), surface->GetOwnRange(1)};
  for (uint32_t i = 0; i < curveCount; ++i) *curveSlots[i] = curves[i];
  for (uint32_t i = 0; i < surfaceCount; ++i) *baseSlots[i] = surfaces[i];
  // A direction whose own range changed takes the whole new range, its
  // map's scale and offset kept (so that a point keeps its parameters).
  for (int own = 0; own < 2; ++own) {
    const QmgInterval now = surface->GetOwnRange(own);
    // An unchanged range leaves the map's interval alone, so a narrower interval set earlier
    // survives.
    if (now == before[own]) continue;
    // The maps are indexed by surface parameter, so own direction 0 uses map 1 when the parameters
    // are swapped.
    QmgParam1d* map = surface->m_map[surface->m_bSwapped ? 1 - own : own].Get();
    if (map == nullptr) continue;
    // A map with negative scale reverses the ends: if own = -2 u, the range 0 to 4 gives 0 and -2,
    // and the ordering below makes the interval -2 to 0.
    const double a = map->FromOwn(now.m_dMin), b = map->FromOwn(now.m_dMax);
    map->SetInterval(QmgInterval(std::min(a, b), std::max(a, b)));
  }
  return 0;
}
