#pragma once
// The export settings from which a writer derives its clean-up options
// (util/QmModelCleanUp.h): what the target format keeps.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "util/QmModelCleanUp.h"

struct QM_KERNEL_API QmCleanUpSettings {
  bool m_bHiddenItems = true;         // keep hidden items
  bool m_bConstructionItems = true;   // keep planes, coordinate systems, directions
  bool m_bMarkups = true;             // keep markups
  bool m_bAttributes = true;          // keep attributes
  uint32_t m_uiConversion = 0;        // B-rep conversion mode (two bits)
  bool m_bCentre = false;             // centre the model on the origin
  bool m_bCurves = false;             // drop curves along with construction items
  bool m_bUseExcludedTypes = false;   // consult the excluded types
  // Type ids the format cannot take: 1000053 surfaces, 1000025 solids,
  // 1000052 wires.
  std::vector<uint32_t> m_aExcludedTypes;
  double m_dMinimumSize = 0.0;
};

// Sets the options' flags and minimum size from the settings (the model is
// left as it is).
QM_KERNEL_API void FillCleanUpOptions(QmCleanUpOptions& options, const QmCleanUpSettings& settings);
