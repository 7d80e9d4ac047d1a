#pragma once
// Translated format strings come from files and libraries outside the
// kernel. A translation is only used as a printf format when the arguments
// it reads are the ones the kernel passes: its conversions must be the
// first conversions of the default format, in the same order and with the
// same argument types, and no field may be wider or more precise than the
// text a destination keeps.
#include "base/QmKernelExport.h"

// The largest width or precision a translation may give: the units the
// largest destination of translated formats keeps (the default printers'
// 1,024-unit buffer, less its terminator).
inline constexpr int kMaxTranslatedFieldWidth = 1023;

// Whether the wide format `translated` reads no other arguments than the
// wide format `reference` (a leading run of them, same types). False when
// either is null or holds a conversion that is not understood, or when
// `translated` gives a width or precision above kMaxTranslatedFieldWidth.
QM_KERNEL_API bool AreFormatConversionsCompatible(const char16_t* translated,
                                                  const char16_t* reference);
