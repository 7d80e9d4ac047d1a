#include "tessellation/QmSurfaceClosureTable.h"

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
  // The size held serves the closure's test, instead of a grid of
  // evaluations per question, and is kept if the test samples it.
  if (answer < 0) answer = surface.IsClosedInDirectionOfSize(uDirection, &held->size) ? 1 : 0;
  return answer == 1;
}

double QmSurfaceClosureTable::CharacteristicSize(const QmgSurface& surface) {
  Answers* held = Held(surface);
  if (held == nullptr) return surface.GetCharacteristicSize();
  // The size is positive (a surface of no extent answers at least 1).
  if (!(held->size > 0.0)) held->size = surface.GetCharacteristicSize();
  return held->size;
}
