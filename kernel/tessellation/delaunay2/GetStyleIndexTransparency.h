#pragma once
// The transparency of the line style a caller's record names.
#include <cstdint>

#include "base/QmKernelExport.h"

// The record's 16-bit style index lies at byte 8. 255 (opaque) when there
// is no record, no session, or the index is not below the number of line
// styles of the session; else that style's transparency.
QM_KERNEL_API uint8_t GetStyleIndexTransparency(const void* record);
