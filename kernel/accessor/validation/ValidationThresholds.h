#pragma once
// ValidationThresholds: the sixteen tolerances of the validation-property
// check, owned by the caller (the reader that knows the sending system's
// rules) and shared by every record through ZrValProps::SetTolerances.
#include <cstdint>
#include <ostream>

#include "base/QmKernelExport.h"

enum EValidationThreshold : uint32_t {
#define QM_VALIDATION_THRESHOLD(index, label, group) index,
#include "accessor/validation/ValidationThresholds.def"
#undef QM_VALIDATION_THRESHOLD
  kThresholdCount
};

struct ValidationThresholds {
  double m_adValues[kThresholdCount] = {};

  double Get(EValidationThreshold which) const { return m_adValues[which]; }
  void Set(EValidationThreshold which, double value) { m_adValues[which] = value; }
};

// The printed label of a threshold ("VOLUME(%)", ...).
QM_KERNEL_API const char* GetValidationThresholdLabel(EValidationThreshold which);

// The table under its group titles "Geometry", "Annotation" and
// "Assembly": one line per threshold, its label, " : " and its value.
QM_KERNEL_API void WriteValidationThresholds(std::ostream& out, const ValidationThresholds& table);
