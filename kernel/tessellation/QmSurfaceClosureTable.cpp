#include "tessellation/QmSurfaceClosureTable.h"

#include "qmkgeom/QmgSurface.h"

namespace {
thread_local QmSurfaceClosureTable* t_installed = nullptr;
}  // namespace

QmSurfaceClosureTable::QmSurfaceClosureTable() : m_pOuter(t_installed) { t_installed = this; }

QmSurfaceClosureTable::~QmSurfaceClosureTable() { t_installed = m_pOuter; }

void QmSurfaceClosureTable::Add(const QmgSurface* surface) {
  if (surface != nullptr) m_oClosed.try_emplace(surface, std::array<int8_t, 2>{-1, -1});
}

bool QmSurfaceClosureTable::IsClosed(const QmgSurface& surface, bool uDirection) {
  QmSurfaceClosureTable* table = t_installed;
  if (table == nullptr) return surface.IsClosedInDirection(uDirection);
  const auto found = table->m_oClosed.find(&surface);
  if (found == table->m_oClosed.end()) return surface.IsClosedInDirection(uDirection);
  int8_t& answer = found->second[uDirection ? 0 : 1];
  if (answer < 0) answer = surface.IsClosedInDirection(uDirection) ? 1 : 0;
  return answer == 1;
}
