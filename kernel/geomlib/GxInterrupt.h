#pragma once
// The NURBS library's interrupt flag: the host's stop flag, which the
// library's long loops read to stop early.
#include <cstdint>

#include "base/QmKernelExport.h"

// Stores the pointer as the interrupt flag (null: no flag).
QM_KERNEL_API void GxSetInterruptFlag(uint32_t* flag);
// The flag last stored, or null.
QM_KERNEL_API uint32_t* GxGetInterruptFlag();
// Whether the flag is present and non-zero.
QM_KERNEL_API bool GxIsInterruptRequested();
