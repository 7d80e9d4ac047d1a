#include "util/QmCleanUpSettings.h"

#include <algorithm>

namespace {

constexpr uint32_t kExcludedSurfaces = 1000053;
constexpr uint32_t kExcludedSolids = 1000025;
constexpr uint32_t kExcludedWires = 1000052;

bool Excludes(const QmCleanUpSettings& settings, uint32_t type) {
  return std::find(settings.m_aExcludedTypes.begin(), settings.m_aExcludedTypes.end(), type) !=
         settings.m_aExcludedTypes.end();
}

}  // namespace

void FillCleanUpOptions(QmCleanUpOptions& options, const QmCleanUpSettings& settings) {
  uint32_t flags = 0;
  if (!settings.m_bHiddenItems) flags |= kQmCleanHidden;
  if (!settings.m_bConstructionItems) flags |= kQmCleanConstruction;
  if (!settings.m_bMarkups) flags |= kQmCleanMarkups;
  if (!settings.m_bAttributes) flags |= kQmCleanAttributes;
  // The conversion mode has two bits: a larger value must not spill into
  // the option bits above it.
  flags |= (settings.m_uiConversion << 9) & kQmCleanConversion;
  if (settings.m_bCentre) flags |= kQmCleanCentre;
  if (!settings.m_bConstructionItems && settings.m_bCurves) flags |= kQmCleanCurves;
  if (settings.m_bUseExcludedTypes && !settings.m_aExcludedTypes.empty()) {
    if (Excludes(settings, kExcludedSurfaces)) flags |= kQmCleanSurfaces;
    if (Excludes(settings, kExcludedSolids)) flags |= kQmCleanSolids;
    if (Excludes(settings, kExcludedWires)) flags |= kQmCleanWires;
  }
  options.m_uiFlags = flags;
  options.m_dMinimumSize = settings.m_dMinimumSize;
}
