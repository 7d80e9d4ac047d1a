#pragma once
// The drafting-standard values and drawing settings that the dimension and
// tolerance items read from the markup tessellation parameters, which the
// markup tessellation registers with its parameters. Until then every
// value is absent: the items take the defaults the standards leave them
// (0 for integer settings, no scale, the parameters' own symbol size for
// arrows, no display flags).
#include <cstdint>

#include "base/QmKernelExport.h"

class QmMarkupTessParam;

struct QmMarkupStandardServices {
  // The integer or double parameter of that name of the drafting standards
  // that apply; false when none gives it.
  bool (*standardInt)(const QmMarkupTessParam& parameters, const char* name, int32_t& out) = nullptr;
  bool (*standardDouble)(const QmMarkupTessParam& parameters, const char* name, double& out) = nullptr;
  // The arrow size of the parameters (before the scale).
  float (*arrowSize)(const QmMarkupTessParam& parameters) = nullptr;
  // The display flags of the parameters (bit 4 with bit 5 clear: texts on
  // their base line).
  uint8_t (*displayFlags)(const QmMarkupTessParam& parameters) = nullptr;
};

QM_KERNEL_API QmMarkupStandardServices& MarkupStandardServices();

// The calls, with the value given as default while an entry is missing or
// the standards do not give the parameter.
QM_KERNEL_API int32_t GetMarkupStandardInt(const QmMarkupTessParam& parameters, const char* name,
                                           int32_t fallback);
QM_KERNEL_API double GetMarkupStandardDouble(const QmMarkupTessParam& parameters, const char* name,
                                             double fallback);
QM_KERNEL_API bool HasMarkupStandardDouble(const QmMarkupTessParam& parameters, const char* name, double& out);
QM_KERNEL_API float GetMarkupArrowSize(const QmMarkupTessParam& parameters, float fallback);
QM_KERNEL_API uint8_t GetMarkupDisplayFlags(const QmMarkupTessParam& parameters);
// Bit 4 set and bit 5 clear: texts stand on their base line.
inline bool IsMarkupBaselineMode(uint8_t flags) { return (flags & 0x30u) == 0x10u; }
