#pragma once
// The bytes the process holds on the heap, counted by this benchmark
// program's own malloc family over the C library's: now, and at the
// highest since the last reset.
#include <cstdint>

namespace heapcounter {
int64_t Current();
int64_t Peak();
// The peak starts again from what is held now.
void ResetPeak();
}  // namespace heapcounter
