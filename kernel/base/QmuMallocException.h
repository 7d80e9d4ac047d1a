#pragma once
#include <cstdint>

#include "base/QmKernelExport.h"

// Thrown when a kernel buffer cannot be allocated; holds the byte count
// that was asked for.
struct QM_KERNEL_API QmuMallocException {
  uint64_t m_uiSize = 0;
};
