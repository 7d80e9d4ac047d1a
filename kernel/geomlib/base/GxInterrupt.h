#pragma once
// The NURBS library's interrupt flag: the host's stop word, which the
// library's solvers and marching loops read to stop early (they then answer
// kGxInterrupted). The flag is registered per thread: runs on a thread
// read the word that thread registered, so a stop meant for one thread's
// runs never ends another's. The host may write the word itself from any
// thread; it is read atomically, so a stop is seen at the next poll.
#include <cstdint>

#include "geomlib/base/GxExport.h"

// Stores the pointer as the calling thread's interrupt flag (null: no
// flag).
QM_GEOMLIB_API void GxSetInterruptFlag(uint32_t* flag);
// The flag the calling thread stored last, or null.
QM_GEOMLIB_API uint32_t* GxGetInterruptFlag();
// Whether the calling thread's flag is present and its word non-zero.
QM_GEOMLIB_API bool GxIsInterruptRequested();
