/*
 * Holds the shared state and comparison rules of the validation records. A subclass's operator==
 * clears the lists and then calls the Compare methods, which append to m_aChecked and m_aErrors;
 * NamesOf later turns those codes into text. The tolerance table is one process-wide atomic
 * pointer, so the table it points to must outlive its use.
 */
#include "accessor/validation/ZrValProps.h"

#include <atomic>
#include <cmath>

namespace {

std::atomic<const ValidationThresholds*> g_pTolerances{nullptr};

}  // namespace

ZrValProps::ZrValProps(const ZrValProps& other) : m_usStatus(other.m_usStatus), m_dScale(other.m_dScale) {
  m_aErrors = other.m_aErrors;
  m_aChecked = other.m_aChecked;
}

ZrValProps& ZrValProps::operator=(const ZrValProps& other) {
  if (this == &other) return *this;
  m_aErrors = other.m_aErrors;
  m_aChecked = other.m_aChecked;
  m_usStatus = other.m_usStatus;
  m_dScale = other.m_dScale;
  return *this;
}

const char* ZrValProps::GetPropertyName(ETypeErrorValProps code) {
  switch (code) {
#define QM_VALPROP_CODE(name, value, text) \
  case name:                               \
    return text;
#include "accessor/validation/ZrValPropsCodes.def"
#undef QM_VALPROP_CODE
  }
  return "";
}

void ZrValProps::SetTolerances(const ValidationThresholds* table) { g_pTolerances.store(table); }

const ValidationThresholds* ZrValProps::GetTolerances() { return g_pTolerances.load(); }

bool ZrValProps::NamesOf(const QmTArray<ETypeErrorValProps>& codes, std::string& out) {
  out.clear();
  for (uint32_t i = 0; i < codes.GetCount(); ++i) {
    out += GetPropertyName(codes[i]);
    // The slash follows each name, the last included: names A and B give "A/B/".
    out += "/";
  }
  return codes.GetCount() != 0;
}

bool ZrValProps::GetErrorNames(std::string& out) const { return NamesOf(m_aErrors, out); }

bool ZrValProps::GetCheckedNames(std::string& out) const { return NamesOf(m_aChecked, out); }

void ZrValProps::ClearLists() {
  m_aErrors.SetCapacity(0);
  m_aChecked.SetCapacity(0);
}

// The negated <= makes a NaN count as present, so it goes on to be compared and fails; fabs(value)
// > floor would skip it.
bool ZrValProps::IsPresent(double value, double floor) { return !(std::fabs(value) <= floor); }

bool ZrValProps::CompareRelative(double read, double computed, double threshold, ETypeErrorValProps code,
                                 double floor) {
  // With the default floor a stored 0 returns here, which also keeps the division below from
  // dividing by zero. Example: read 200, computed 201 and threshold 0.01 give 1 / 200 = 0.005, a
  // pass.
  if (!IsPresent(read, floor)) return true;
  m_aChecked.Append(code);
  // Measured against the magnitude of the stored value, so that a negative
  // stored value is held to the same tolerance.
  if (std::fabs(read - computed) / std::fabs(read) <= threshold) return true;
  m_aErrors.Append(code);
  return false;
}

bool ZrValProps::CompareDistance(const ZrValPoint& read, const ZrValPoint& computed, double threshold, double factor,
                                 ETypeErrorValProps code) {
  if (!read) return true;
  m_aChecked.Append(code);
  if (computed) {
    const double dx = (*read)[0] - (*computed)[0];
    const double dy = (*read)[1] - (*computed)[1];
    const double dz = (*read)[2] - (*computed)[2];
    // Factor scales the distance, not the threshold: an offset of (3, 4, 0) is 5, and with factor
    // 10 it is judged as 50.
    if (std::sqrt(dx * dx + dy * dy + dz * dz) * factor <= threshold) return true;
  }
  m_aErrors.Append(code);
  return false;
}

bool ZrValProps::CompareCount(uint32_t read, uint32_t computed, ETypeErrorValProps code) {
  if (read == 0) return true;
  m_aChecked.Append(code);
  if (read == computed) return true;
  m_aErrors.Append(code);
  return false;
}

std::array<double, 3> MergeCentres(const std::array<double, 3>& a, double wa, const std::array<double, 3>& b,
                                   double wb) {
  const double w = wa + wb;
  // A non-finite sum also falls back to equal weights. Example: x of 0 and 4 with weights 1 and 3
  // gives 12 / 4 = 3; with weights 0 and 0 it gives 2.
  if (w == 0.0 || !std::isfinite(w)) wa = wb = 1.0;
  const double sum = wa + wb;
  return {(wa * a[0] + wb * b[0]) / sum, (wa * a[1] + wb * b[1]) / sum, (wa * a[2] + wb * b[2]) / sum};
}
