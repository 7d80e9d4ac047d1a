#pragma once
// The tessellation hook: a function the host installs to receive each item
// once it has been tessellated in the computed form (the item and its
// request). Without one, calls answer -1 (0xFFFFFFFF).
#include <cstdint>

#include "base/QmKernelExport.h"

using QmTessellationHookFunction = int (*)(void* item, void* request);

// Installs the hook; null restores the default.
QM_KERNEL_API void SetTessellationHook(QmTessellationHookFunction hook);
QM_KERNEL_API int CallTessellationHook(void* item, void* request);
