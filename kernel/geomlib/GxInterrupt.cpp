/*
 * Stores a borrowed pointer that must stay valid while set; an interrupt check reads its target
 * afresh.
 */
#include "geomlib/GxInterrupt.h"

namespace {
uint32_t* g_interruptFlag = nullptr;
}  // namespace

void GxSetInterruptFlag(uint32_t* flag) { g_interruptFlag = flag; }

uint32_t* GxGetInterruptFlag() { return g_interruptFlag; }

bool GxIsInterruptRequested() { return g_interruptFlag != nullptr && *g_interruptFlag != 0; }
