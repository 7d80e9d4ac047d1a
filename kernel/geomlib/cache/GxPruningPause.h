#pragma once
// GxPruningPause: lets the solvers see the whole surface for the guard's
// lifetime. The pruning flag of the surface's trimmed-surface entry (found,
// never built) is cleared and put back when the guard goes, unless the
// entry has been replaced in the meantime. The tracers and intersectors
// also set the entry's untrimmed flag for their run and get it back the
// same way; only so set does the flag switch the solvers' border search
// (GxSurfaceCache::SearchesBoundaries).
#include <cstdint>

#include "geomlib/cache/GxGlobalCache.h"
#include "geomlib/cache/GxSurfaceCache.h"
#include "geomlib/surfaces/GxSurface.h"

class GxPruningPause {
 public:
  // The untrimmed flag as it is.
  static constexpr uint32_t kKeepUntrimmed = ~0u;

  explicit GxPruningPause(const GxSurface* surface, uint32_t untrimmed = kKeepUntrimmed)
      : m_pSurface(const_cast<GxSurface*>(surface)) {
    GxObject* entry = surface != nullptr ? GxGlobalCache::Find(kGxCacheKindTrimmedSurface, m_pSurface) : nullptr;
    if (entry == nullptr || !entry->IsKindOf(kGxClassSurfaceCache)) return;
    m_pEntry = entry;
    GxTrimFlags& flags = static_cast<GxSurfaceCache*>(entry)->GetTrimFlags();
    m_uiSaved = flags.m_uiPruning;
    m_uiSavedUntrimmed = flags.m_uiUntrimmed;
    m_uiSavedSwitched = flags.m_uiSwitched;
    flags.m_uiPruning = 0;
    m_bSetUntrimmed = untrimmed != kKeepUntrimmed;
    if (m_bSetUntrimmed) {
      flags.m_uiUntrimmed = untrimmed;
      flags.m_uiSwitched = 1;
    }
  }
  GxPruningPause(const GxPruningPause&) = delete;
  GxPruningPause& operator=(const GxPruningPause&) = delete;
  ~GxPruningPause() { Restore(); }
  // Puts the flags back now (once).
  void Restore() {
    GxObject* entry = m_pEntry;
    m_pEntry = nullptr;
    if (entry == nullptr || GxGlobalCache::Find(kGxCacheKindTrimmedSurface, m_pSurface) != entry) return;
    GxTrimFlags& flags = static_cast<GxSurfaceCache*>(entry)->GetTrimFlags();
    flags.m_uiPruning = m_uiSaved;
    if (m_bSetUntrimmed) {
      flags.m_uiUntrimmed = m_uiSavedUntrimmed;
      flags.m_uiSwitched = m_uiSavedSwitched;
    }
  }

 private:
  GxSurface* m_pSurface;
  GxObject* m_pEntry = nullptr;
  uint32_t m_uiSaved = 0;
  uint32_t m_uiSavedUntrimmed = 1;
  uint32_t m_uiSavedSwitched = 0;
  bool m_bSetUntrimmed = false;
};
