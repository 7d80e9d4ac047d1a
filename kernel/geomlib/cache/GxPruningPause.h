#pragma once
// GxPruningPause: lets the solvers see the whole surface for the guard's
// lifetime. The pruning flag of the surface's trimmed-surface entry (found,
// never built) is cleared and put back when the guard goes, unless the
// entry has been replaced in the meantime.
#include <cstdint>

#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/surfaces/GxSurface.h"

class GxPruningPause {
 public:
  explicit GxPruningPause(GxSurface* surface) : m_pSurface(surface) {
    GxObject* entry = surface != nullptr ? GxGlobalCache::Find(kGxCacheKindTrimmedSurface, m_pSurface) : nullptr;
    if (entry == nullptr || !entry->IsKindOf(kGxClassSurfaceCache)) return;
    m_pEntry = entry;
    uint32_t& pruning = static_cast<GxSurfaceCache*>(entry)->GetTrimFlags().m_uiPruning;
    m_uiSaved = pruning;
    pruning = 0;
  }
  GxPruningPause(const GxPruningPause&) = delete;
  GxPruningPause& operator=(const GxPruningPause&) = delete;
  ~GxPruningPause() { Restore(); }
  // Puts the flag back now (once).
  void Restore() {
    GxObject* entry = m_pEntry;
    m_pEntry = nullptr;
    if (entry == nullptr || GxGlobalCache::Find(kGxCacheKindTrimmedSurface, m_pSurface) != entry) return;
    static_cast<GxSurfaceCache*>(entry)->GetTrimFlags().m_uiPruning = m_uiSaved;
  }

 private:
  GxSurface* m_pSurface;
  GxObject* m_pEntry = nullptr;
  uint32_t m_uiSaved = 0;
};
