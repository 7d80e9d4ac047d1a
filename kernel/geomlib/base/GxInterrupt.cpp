#include "geomlib/base/GxInterrupt.h"

#include <atomic>

namespace {
std::atomic<uint32_t*> g_interruptFlag{nullptr};
}  // namespace

void GxSetInterruptFlag(uint32_t* flag) { g_interruptFlag.store(flag, std::memory_order_release); }

uint32_t* GxGetInterruptFlag() { return g_interruptFlag.load(std::memory_order_acquire); }

bool GxIsInterruptRequested() {
  uint32_t* flag = g_interruptFlag.load(std::memory_order_acquire);
  return flag != nullptr && std::atomic_ref<uint32_t>(*flag).load(std::memory_order_relaxed) != 0;
}
