#pragma once
// Numbers as the markup items print them, with the decimals a precision
// value asks for (QmKRiLink::GetDecimalCount).
#include <string>

#include "base/QmKernelExport.h"

// The value with that many decimals ("%.Nf").
QM_KERNEL_API std::string FormatMarkupNumber(double value, int decimals);
