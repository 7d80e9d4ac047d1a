// The comparisons and the merge of the count records (view, assembly,
// attribute).
#include "accessor/validation/ZrAsmValProps.h"
#include "accessor/validation/ZrAttributeValProps.h"
#include "accessor/validation/ZrViewValProps.h"

bool ZrViewValProps::operator==(const ZrViewValProps& other) {
  ClearLists();
  bool ok = CompareCount(m_uiAnnotations, other.m_uiAnnotations, kValPropNumberOfAnnotations);
  ok &= CompareCount(m_uiViews, other.m_uiViews, kValPropNumberOfViews);
  return ok;
}

bool ZrAsmValProps::operator==(const ZrAsmValProps& other) {
  ClearLists();
  // The table pointer is read once, so one comparison works with one table. Without a table the
  // result is false with both lists empty, so no code explains the failure.
  const ValidationThresholds* t = GetTolerances();
  if (t == nullptr) return false;
  bool ok = CompareCount(m_uiChildren, other.m_uiChildren, kValPropNumberOfChildren);
  ok &= CompareDistance(m_oCentre, other.m_oCentre, t->Get(kThresholdNotionalSolidsCentroid), 1.0,
                        kValPropCentrePoint);
  return ok;
}

bool ZrAttributeValProps::operator==(const ZrAttributeValProps& other) {
  ClearLists();
  bool ok = true;
  // Codes follow the array order: index 2 reports kFirstCode + 2, so the counts and the codes must
  // be kept in the same sequence.
  for (uint32_t i = 0; i < kCountKinds; ++i)
    ok &= CompareCount(m_auiCounts[i], other.m_auiCounts[i], static_cast<ETypeErrorValProps>(kFirstCode + i));
  return ok;
}

// Only the counts are summed; the code lists and the status stay as they were.
ZrAttributeValProps& ZrAttributeValProps::operator+=(const ZrAttributeValProps& other) {
  for (uint32_t i = 0; i < kCountKinds; ++i) m_auiCounts[i] += other.m_auiCounts[i];
  return *this;
}
