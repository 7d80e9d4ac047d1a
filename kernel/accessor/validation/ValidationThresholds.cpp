/*
 * Builds a table of labels and group names from ValidationThresholds.def and prints threshold
 * values under group headings.
 */
#include "accessor/validation/ValidationThresholds.h"

#include <cstring>

namespace {

struct ThresholdRow {
  const char* m_pLabel;
  const char* m_pGroup;
};

constexpr ThresholdRow kRows[kThresholdCount] = {
#define QM_VALIDATION_THRESHOLD(index, label, group) {label, #group},
#include "accessor/validation/ValidationThresholds.def"
#undef QM_VALIDATION_THRESHOLD
};

}  // namespace

// An index past the table gives an empty string, not null.
const char* GetValidationThresholdLabel(EValidationThreshold which) {
  return which < kThresholdCount ? kRows[which].m_pLabel : "";
}

void WriteValidationThresholds(std::ostream& out, const ValidationThresholds& table) {
  const char* group = nullptr;
  for (uint32_t i = 0; i < kThresholdCount; ++i) {
    // A heading is printed when the group differs from the previous row's, so rows of one group
    // must be adjacent in the list or its heading repeats.
    if (group == nullptr || std::strcmp(group, kRows[i].m_pGroup) != 0) {
      group = kRows[i].m_pGroup;
      out << group << "\n";
    }
    out << kRows[i].m_pLabel << " : " << table.m_adValues[i] << "\n";
  }
}
