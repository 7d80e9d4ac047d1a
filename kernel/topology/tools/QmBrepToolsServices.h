#pragma once
// The B-rep tools (healing and loop clean-up) that code below them calls.
// The tools register their functions here; an entry nobody registered
// answers as noted, so callers go on without the clean-up.
#include <cstdint>

#include "base/QmKernelExport.h"

class QmLoop;

struct QmBrepToolsServices {
  // CleanLoopWithTolerance (loop, tolerance): merges what lies within the
  // tolerance in the loop (tiny co-edges, coincident vertices). 0 or a
  // status. Unregistered: 0xFFFFFFFF, the loop unchanged.
  uint32_t (*cleanLoopWithTolerance)(QmLoop& loop, double tolerance) = nullptr;
};

// The process-wide table (entries null until the tools register).
QM_KERNEL_API QmBrepToolsServices& BrepToolsServices();
