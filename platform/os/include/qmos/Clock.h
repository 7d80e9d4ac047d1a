#pragma once
#include <cstdint>

#include "qmos/Export.h"

namespace qmos {

// Millisecond tick counter, 32-bit and wrapping; elapsed times are
// unsigned differences. Steady, never wall-clock.
QMOS_API uint32_t TickCount32();
QMOS_API uint64_t SteadyMillis();
QMOS_API uint64_t SteadyNanos();
QMOS_API int32_t ProcessId();
// The wall clock: seconds since 1970-01-01 00:00:00 UTC.
QMOS_API int64_t UtcSecondsNow();

}  // namespace qmos
