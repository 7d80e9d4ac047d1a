/*
 * Reads the steady clock, the system clock and the process id; both millisecond counters are cut
 * down from the one steady nanosecond reading.
 */
#include "qmos/Clock.h"

#include <unistd.h>

#include <chrono>

namespace qmos {

uint64_t SteadyNanos() {
  using namespace std::chrono;
  return static_cast<uint64_t>(
      duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t SteadyMillis() { return SteadyNanos() / 1000000u; }

// Keeping the low 32 bits makes it wrap after about 49.7 days; from 4294967290 to 4 the unsigned
// difference is still 10.
uint32_t TickCount32() { return static_cast<uint32_t>(SteadyMillis()); }

int64_t UtcSecondsNow() {
  using namespace std::chrono;
  return static_cast<int64_t>(duration_cast<seconds>(system_clock::now().time_since_epoch()).count());
}

int32_t ProcessId() { return static_cast<int32_t>(::getpid()); }

}  // namespace qmos
