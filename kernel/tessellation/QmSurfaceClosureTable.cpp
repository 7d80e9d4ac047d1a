/*
 * Answers closure and size questions from a per-thread table, or from the surface itself when the
 * table does not hold it. Tables form a stack through t_installed and m_pOuter, so they must be
 * destroyed on their own thread in reverse order of construction. Answers are filled in on demand,
 * and both closure tests share the measured gaps.
 */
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
  // Only the innermost table is searched, by the surface's address.
  const auto found = t_installed->m_oSurfaces.find(&surface);
  return found != t_installed->m_oSurfaces.end() ? &found->second : nullptr;
}

bool QmSurfaceClosureTable::IsClosed(const QmgSurface& surface, bool uDirection) {
  Answers* held = Held(surface);
  if (held == nullptr) return surface.IsClosedInDirection(uDirection);
  int8_t& answer = held->closed[uDirection ? 0 : 1];
  // The size held serves the closure's test, instead of a grid of
  // evaluations per question, and is kept if the test samples it.
  if (answer < 0) {
    // IsClosedInDirectionOfSize's steps, its sides' gaps kept for the
    // questions of other tolerances.
    const QmgParam1d* map = surface.GetParameterization(uDirection ? 0 : 1);
    if (map == nullptr || map->IsPeriodic()) {
      answer = map != nullptr && map->IsClosed() ? 1 : 0;
    } else {
      SideGaps& sides = held->sides[uDirection ? 0 : 1];
      // A result of 0 or 1 settles the closure without samples; a negative one leaves it to the
      // gaps.
      if (sides.known == -2) sides.known = static_cast<int8_t>(surface.ClosureBeforeSamples(uDirection));
      if (sides.known >= 0) {
        answer = sides.known;
      } else {
        if (!(held->size > 0.0)) held->size = surface.GetCharacteristicSize();
        // The tolerance follows the size: a size of 2000 gives 2e-6.
        answer = IsClosedWithin(surface, uDirection, 1e-9 * held->size, sides) ? 1 : 0;
      }
    }
  }
  return answer == 1;
}

bool QmSurfaceClosureTable::IsClosedWithin(const QmgSurface& surface, bool uDirection, double tolerance) {
  Answers* held = Held(surface);
  if (held == nullptr) return surface.IsClosedWithin(uDirection, tolerance);
  return IsClosedWithin(surface, uDirection, tolerance, held->sides[uDirection ? 0 : 1]);
}

bool QmSurfaceClosureTable::IsClosedWithin(const QmgSurface& surface, bool uDirection, double tolerance,
                                           SideGaps& sides) {
  // Asked here too, because the public overload can arrive before IsClosed has filled it in.
  if (sides.known == -2) sides.known = static_cast<int8_t>(surface.ClosureBeforeSamples(uDirection));
  if (sides.known >= 0) return sides.known == 1;
  for (int k = 0; k <= QmgSurface::kClosureSamples; ++k) {
    // Gaps below measured are reused. If a question stops at gap 3, measured is 4, and a looser
    // one compares gaps 0 to 3 again and samples from 4 on.
    if (k == sides.measured) {
      if (sides.failed || !surface.ClosureSampleGap(uDirection, k, &sides.gap[k])) {
        // The failure is remembered, so later questions reaching this sample answer false without
        // evaluating it again.
        sides.failed = true;
        return false;
      }
      ++sides.measured;
    }
    if (!(sides.gap[k] <= tolerance)) return false;
  }
  return true;
}

double QmSurfaceClosureTable::CharacteristicSize(const QmgSurface& surface) {
  Answers* held = Held(surface);
  if (held == nullptr) return surface.GetCharacteristicSize();
  // The size is positive (a surface of no extent answers at least 1).
  if (!(held->size > 0.0)) held->size = surface.GetCharacteristicSize();
  return held->size;
}
