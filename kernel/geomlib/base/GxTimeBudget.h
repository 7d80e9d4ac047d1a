// The time budget that bounds the slow phases of the local projections.
// It is kept per thread: a budget set on one thread never stops the
// projections of another. It is off until a program sets a limit; once it
// runs out it stays expired until the thread resets it.
#pragma once

#include "geomlib/base/GxExport.h"

// Starts a budget of the given seconds from now on this thread (a
// negative value, or one that is not finite, turns it off) and clears the
// expired latch.
QM_GEOMLIB_API void GxSetTimeLimit(float seconds);
// Seconds since the budget was started on this thread.
QM_GEOMLIB_API float GxElapsedSeconds();
// True once this thread's budget has run out (latched).
QM_GEOMLIB_API bool GxIsTimeLimitExceeded();
