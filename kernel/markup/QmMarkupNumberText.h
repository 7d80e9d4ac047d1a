#pragma once
// Numbers as the markup items print them: the decimals a precision value
// asks for, and a value printed with them.
#include <string>

#include "base/QmKernelExport.h"

// The number of decimals of a precision value: the index of the first "1"
// of its "%lf" text, minus 1, never below 0 (0.01 gives 2, 0.1 gives 1,
// 1.0 and 0.0 give 0).
QM_KERNEL_API int DecimalCountOfPrecision(double precision);

// The value with that many decimals ("%.Nf").
QM_KERNEL_API std::string FormatMarkupNumber(double value, int decimals);
