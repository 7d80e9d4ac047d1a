#pragma once
// The host's callback block (14 slots: 13 functions and, in slot 13, the
// address of the host's 32-bit stop flag), handed over by the kernel when
// the host replaces its callbacks.
//
// The library keeps its own copy of the 14 slots, so the caller's array
// need not outlive the call. A null table withdraws the block.
#include <cstddef>

#include "qmkgeom/QmKGeomExport.h"

inline constexpr std::size_t kQmKGeomCallbackSlots = 14;
inline constexpr std::size_t kQmKGeomStopFlagSlot = 13;

QMKGEOM_API void QmKGeomSetPrintFunctions(void* const* table);
// Same operation under the name the session uses.
QMKGEOM_API void QmKGeomSetCallbacks(void* const* table);
// The block last handed over, or null.
QMKGEOM_API void* const* QmKGeomGetPrintFunctions();
