#pragma once
// The named codes of a B-rep consistency check and their texts
// (topology/QmConsistencyCodes.def).
#include <cstdint>

#include "base/QmKernelExport.h"

#define QM_CONSISTENCY_CODE(name, code, text) inline constexpr uint32_t name = code;
#include "topology/QmConsistencyCodes.def"

// The English text of a consistency code; "Unknown consistency code" for
// any other value.
QM_KERNEL_API const char* QmConsistencyCodeText(uint32_t code);
