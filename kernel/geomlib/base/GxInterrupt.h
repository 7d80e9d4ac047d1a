#pragma once
// The NURBS library's interrupt flag: the host's stop word, which the
// library's solvers and marching loops read to stop early (they then answer
// kGxInterrupted). The host may write its word from any thread; the pointer
// and the word are read atomically, so a stop is seen at the next poll.
#include <cstdint>

#include "geomlib/base/GxExport.h"

// Stores the pointer as the interrupt flag (null: no flag).
QM_GEOMLIB_API void GxSetInterruptFlag(uint32_t* flag);
// The flag last stored, or null.
QM_GEOMLIB_API uint32_t* GxGetInterruptFlag();
// Whether the flag is present and its word non-zero.
QM_GEOMLIB_API bool GxIsInterruptRequested();
