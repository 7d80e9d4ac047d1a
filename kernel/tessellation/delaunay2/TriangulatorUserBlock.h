#pragma once
// A 16-byte block kept beside the triangulator's state for its callers.
#include "base/QmKernelExport.h"

// The block of the calling thread: all zero when the thread starts; the
// triangulator itself never reads or writes it. Never null.
QM_KERNEL_API void* GetTriangulatorUserBlock();
