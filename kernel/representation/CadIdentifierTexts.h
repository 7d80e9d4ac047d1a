#pragma once
// Decimal texts of CAD identifiers and identifier paths.
#include <cstdint>
#include <string>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"

// The decimal digits of the value.
QM_KERNEL_API std::string UnsignedToDecimalString(uint32_t value);
// The decimal texts of the values separated by ";" (no trailing
// separator): 12, 34 gives "12;34"; an empty list gives the empty text.
QM_KERNEL_API std::string JoinUInt32Texts(const QmTArray<uint32_t>& values);
