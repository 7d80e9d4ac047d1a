#pragma once
// Raw C-heap buffers and checked size arithmetic.
#include <cstdint>

#include "base/QmKernelExport.h"

// malloc(size) filled with zeros; throws QmuMallocException{size} when the
// heap has no block to give.
QM_KERNEL_API void* AllocateZeroed(uint64_t size);
// free() of a block from AllocateZeroed; null is harmless.
QM_KERNEL_API void SafeFree(void* block);

QM_KERNEL_API bool WouldMultiplyOverflowUInt32(uint32_t a, uint32_t b);
QM_KERNEL_API bool WouldAddOverflowUInt32(uint32_t a, uint32_t b);
QM_KERNEL_API bool WouldAddOverflowInt32(int32_t a, int32_t b);
// count * elementSize, or ThrowStrongAssertFailed when it does not fit in
// 32 bits.
QM_KERNEL_API uint32_t CheckedMultiplyUInt32(uint32_t count, uint32_t elementSize);
