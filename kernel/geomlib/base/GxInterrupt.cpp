/*
 * Keeps, for each thread, a pointer to a stop word that the caller owns and must keep alive while
 * registered.
 */
#include "geomlib/base/GxInterrupt.h"

#include <atomic>

namespace {
thread_local uint32_t* t_interruptFlag = nullptr;
}  // namespace

void GxSetInterruptFlag(uint32_t* flag) { t_interruptFlag = flag; }

uint32_t* GxGetInterruptFlag() { return t_interruptFlag; }

bool GxIsInterruptRequested() {
  uint32_t* flag = t_interruptFlag;
  // Relaxed order is enough because only the word's own value matters here.
  return flag != nullptr && std::atomic_ref<uint32_t>(*flag).load(std::memory_order_relaxed) != 0;
}
