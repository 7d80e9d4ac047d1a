#pragma once
// The titles of the modeller attributes that hold validation properties
// (accessor/validation/ZrValPropsStoredForm.h). The PRC writer writes
// them with the entity's reserved attributes whether or not the other
// attributes are saved: a check of the file read back compares them.
#include "base/QmString.h"

inline constexpr const char16_t* kGeometricValidationTitle = u"geometric validation property";
inline constexpr const char16_t* kTessellatedValidationTitle = u"tessellated validation property";
inline constexpr const char16_t* kPMIValidationTitle = u"pmi validation property";
inline constexpr const char16_t* kAttributeValidationTitle = u"attribute validation property";
inline constexpr const char16_t* kAssemblyValidationTitle = u"assembly validation property";
inline constexpr const char16_t* kReportValidationTitle = u"report validation property";

// True when the stored title is one of them, ignoring case.
inline bool QmIsValidationPropertyTitle(const QmString& title) {
  if (title.IsNull()) return false;
  for (const char16_t* known : {kGeometricValidationTitle, kTessellatedValidationTitle, kPMIValidationTitle,
                                kAttributeValidationTitle, kAssemblyValidationTitle, kReportValidationTitle})
    if (title.CompareNoCase(known) == 0) return true;
  return false;
}
