/*
 * Forwards each question to the record's own methods and decides here only what a null record or a
 * null path gives.
 */
#include "product/QmProductInformationQueries.h"

#include "product/QmProductInformation.h"

namespace qm::product {

int32_t FormatIndexOf(const QmProductInformation& information) { return information.GetFormatIndex(); }

double DoubleValueOf(const QmProductInformation* information, uint32_t key) {
  if (information == nullptr) {
    switch (key) {
      case kKeySetting1: return 0.001;
      case kKeySetting2: return 1e-6;
      case kKeyUnit: return 1.0;
      case kKeySetting16: return 0.001;
      // Without a record, keys outside these four, such as 8, give 0.0.
      default: return 0.0;
    }
  }
  switch (key) {
    case kKeySetting1: return information->GetSetting1();
    case kKeySetting2: return information->GetSetting2();
    case kKeyUnit: return information->GetUnit();
    case kKeySetting16: return information->GetSetting16();
    default: {
      double value = 0.0;
      // The result is ignored: a key the record does not answer leaves the 0.0 set above.
      information->GetDoubleValueOrDefault(key, value);
      return value;
    }
  }
}

bool SamePath(const QmString& a, const QmString& b) {
  // Two null paths match, a null and a non-null one do not; past this line both have text to
  // compare.
  if (a.IsNull() || b.IsNull()) return a.IsNull() && b.IsNull();
  return a.CompareNoCase(b.GetText()) == 0;
}

bool IsSameSource(const QmProductInformation& a, const QmProductInformation& b) {
  return a.IsSameSource(b, nullptr);
}

}  // namespace qm::product
