#include "tessellation/tessinside/QmSurfacePointTable.h"

#include <cstring>

#include "qmkgeom/QmgSurface.h"
#include "qmkgeom/QmgVector2d.h"

namespace {

uint64_t Bits(double x) {
  uint64_t b = 0;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

}  // namespace

size_t QmSurfacePointTable::SlotOf(uint64_t u, uint64_t v) const {
  uint64_t h = (u ^ (v * 0x9E3779B97F4A7C15ull)) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 29;
  const size_t mask = m_aSlots.size() - 1;
  size_t k = static_cast<size_t>(h) & mask;
  while (m_aSlots[k].used && (m_aSlots[k].u != u || m_aSlots[k].v != v)) k = (k + 1) & mask;
  return k;
}

void QmSurfacePointTable::Grow() {
  std::vector<Slot> old;
  old.swap(m_aSlots);
  m_aSlots.assign(old.empty() ? 256 : 2 * old.size(), Slot());
  for (const Slot& s : old)
    if (s.used) m_aSlots[SlotOf(s.u, s.v)] = s;
}

const QmgVector3d* QmSurfacePointTable::Find(double u, double v) const {
  if (m_aSlots.empty()) return nullptr;
  const Slot& s = m_aSlots[SlotOf(Bits(u), Bits(v))];
  return s.used ? &s.point : nullptr;
}

void QmSurfacePointTable::Keep(double u, double v, const QmgVector3d& point) {
  if (m_uiCount >= m_uiMostKept) return;
  // At most half the slots used, so that a probe ends soon.
  if (2 * (m_uiCount + 1) > m_aSlots.size()) Grow();
  const uint64_t bu = Bits(u), bv = Bits(v);
  Slot& s = m_aSlots[SlotOf(bu, bv)];
  if (s.used) return;
  s = Slot{bu, bv, point, true};
  ++m_uiCount;
}

bool QmSurfacePointTable::Evaluate(const QmgSurface& surface, double u, double v, QmgVector3d& point) {
  if (const QmgVector3d* kept = Find(u, v)) {
    point = *kept;
    return true;
  }
  if (surface.Evaluate(QmgVector2d(u, v), &point) != 0) return false;
  Keep(u, v, point);
  return true;
}
