#pragma once
// How much the sewing explains itself: a level from 1 (most) to 5
// (silent, the default). Levels 1 to 4 turn the details and the step dumps
// on, levels 1 to 3 also the model dumps. The dump pass selects the passes
// whose steps are dumped: -1 every pass, another value only that pass.
#include <cstdint>

#include "base/QmKernelExport.h"

namespace QmKernelTools::Sewing {

struct QM_KERNEL_API SewingLevel {
  static constexpr uint32_t kSilent = 5;

  bool m_bDetails = false;
  bool m_bDumpModels = false;
  uint32_t m_uiLevel = kSilent;
  int32_t m_iDumpPass = -1;
  bool m_bDumpSteps = false;

  // Sets the flags of the level; the dump pass becomes -1. A value outside
  // 1 to 4 gives the silent record.
  void Set(uint32_t level);

  // Whether the pass is selected for dumps.
  bool SelectsPass(int32_t pass) const { return m_iDumpPass == -1 || m_iDumpPass == pass; }
  // The level a pass dumps at: the level when it is below 5, the pass is
  // selected and the details are on; 5 otherwise.
  uint32_t DumpLevel(int32_t pass) const {
    return m_uiLevel < kSilent && SelectsPass(pass) && m_bDetails ? m_uiLevel : kSilent;
  }

  // The level named by the text of the level variable ("1" to "5", read
  // as atoi reads it), or 0 when the text is null or names no level.
  static uint32_t Parse(const char* text);
};

}  // namespace QmKernelTools::Sewing
