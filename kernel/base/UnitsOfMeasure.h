#pragma once
// Units of length, volume and mass, named by a small integer id.
//
// Length ids 0 to 25 (inch 1, millimetre 2, metre 7 ...); 26 stands for an
// unknown unit. Length factors are in millimetres, volume factors in cubic
// metres, mass factors in kilograms.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmString.h"

inline constexpr uint32_t kLengthUnitCount = 26;
inline constexpr uint32_t kUnknownLengthUnit = 26;

// The unit's factor to millimetres; 1.0 for an id above 25.
QM_KERNEL_API double GetLengthUnitFactor(uint32_t unit);
// The unit whose factor matches within that unit's tolerance, the units
// tried by increasing factor (the US survey units before their
// international neighbours); 26 when none matches.
QM_KERNEL_API uint32_t GetLengthUnitFromFactor(double factor);
// The abbreviation of the unit that GetLengthUnitFromFactor finds; the
// null text when none matches.
QM_KERNEL_API QmString GetLengthUnitAbbreviation(double factor);
// The full name of the unit; the null text for an id above 25.
QM_KERNEL_API QmString GetLengthUnitName(uint32_t unit);

QM_KERNEL_API double GetVolumeUnitFactor(uint32_t unit);
QM_KERNEL_API double GetMassUnitFactor(uint32_t unit);
