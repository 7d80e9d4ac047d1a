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
// The block last handed over, or null. The block stays whole until the
// second replacement after this call; QmKGeomCopyPrintFunctions gives a
// copy that no replacement can change.
QMKGEOM_API void* const* QmKGeomGetPrintFunctions();
// Copies the current 14 slots into out; false (out unchanged) when no
// block is set.
QMKGEOM_API bool QmKGeomCopyPrintFunctions(void** out);
