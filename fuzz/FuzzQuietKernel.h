#pragma once
// Starts the kernel for a fuzz target with its messages, errors, warnings and
// progress reports silenced: hostile inputs report much, and the reports
// would only slow the run down.
#include "base/TPrintFunctions.h"
#include "product/QmKernelStart.h"

namespace fuzz_quiet {

inline int Quiet(const char16_t*, ...) { return 0; }
inline int QuietContext(const char16_t*, const char16_t*, ...) { return 0; }

}  // namespace fuzz_quiet

inline void StartQuietKernel() {
  StartKernel(0, nullptr);
  g_PrintFunctions.m_message = &fuzz_quiet::Quiet;
  g_PrintFunctions.m_error = &fuzz_quiet::QuietContext;
  g_PrintFunctions.m_warning = &fuzz_quiet::QuietContext;
  g_PrintFunctions.m_progressStart = nullptr;
  g_PrintFunctions.m_progressSize = nullptr;
  g_PrintFunctions.m_progressEnd = nullptr;
}
