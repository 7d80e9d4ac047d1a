#include "tessellation/QmSurfaceClosureTable.h"

#include "qmkgeom/QmgParam1d.h"
#include "qmkgeom/QmgSurface.h"

namespace {
thread_local QmSurfaceClosureTable* t_installed = nullptr;
}  // namespace

QmSurfaceClosureTable::QmSurfaceClosureTable() : m_pOuter(t_installed) { t_installed = this; }

QmSurfaceClosureTable::~QmSurfaceClosureTable() { t_installed = m_pOuter; }

void QmSurfaceClosureTable::Add(const QmgSurface* surface) {
  if (surface != nullptr) m_oSurfaces.try_emplace(surface);
}

QmSurfaceClosureTable::Answers* QmSurfaceClosureTable::Held(const QmgSurface& surface) {
  if (t_installed == nullptr) return nullptr;
  const auto found = t_installed->m_oSurfaces.find(&surface);
  return found != t_installed->m_oSurfaces.end() ? &found->second : nullptr;
}

bool QmSurfaceClosureTable::IsClosed(const QmgSurface& surface, bool uDirection) {
  Answers* held = Held(surface);
  if (held == nullptr) return surface.IsClosedInDirection(uDirection);
  int8_t& answer = held->closed[uDirection ? 0 : 1];
  if (answer < 0) {
    // A bounded direction that is not periodic is closed within a tolerance
    // of the surface's size (IsClosedInDirection's test): the size held
    // serves, instead of a grid of evaluations per question.
    const QmgParam1d* map = surface.GetParameterization(uDirection ? 0 : 1);
    if (map != nullptr && !map->IsPeriodic() && !surface.IsUnbounded())
      answer = surface.IsClosedWithin(uDirection, 1e-9 * CharacteristicSize(surface)) ? 1 : 0;
    else
      answer = surface.IsClosedInDirection(uDirection) ? 1 : 0;
  }
  return answer == 1;
}

double QmSurfaceClosureTable::CharacteristicSize(const QmgSurface& surface) {
  Answers* held = Held(surface);
  if (held == nullptr) return surface.GetCharacteristicSize();
  // The size is positive (a surface of no extent answers at least 1).
  if (!(held->size > 0.0)) held->size = surface.GetCharacteristicSize();
  return held->size;
}
