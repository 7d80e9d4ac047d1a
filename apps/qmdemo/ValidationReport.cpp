/*
 * Runs the kernel's validation visitor over a model that carries stored validation properties and
 * prints its report under a one-line verdict. CarriesValidationProperties searches the tree first
 * and stops at the first hit; without one, the walk is skipped. Otherwise PrintValidationReport
 * hands its thresholds to the visitor class, walks the model, fetches the results and withdraws
 * the thresholds again.
 */
#include "ValidationReport.h"

#include <cstdio>
#include <set>
#include <vector>

#include "accessor/validation/ValidationThresholds.h"
#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrPMIValProps.h"
#include "accessor/validation/ZrValPropsStoredForm.h"
#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "accessor/visitor/ZRVQVisitorValidationProperties.h"
#include "markup/QmMarkup.h"
#include "model/QmModelFile.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmRepresentationItem.h"
#include "representation/QmSet.h"
#include "view/QmView.h"

namespace qmdemo {

namespace {

// Looks at the item itself and, for a set, at its members in turn. The depth limit ends the
// recursion should a set contain itself; members below level 64 count as carrying nothing.
bool ItemCarries(QmRepresentationItem* item, int depth) {
  if (item == nullptr || depth > 64) return false;
  if (ZrGeomValProps::HasAttributes(item) || FindValidationAttribute(item, kAttributeValidationTitle) != nullptr)
    return true;
  if (auto* set = dynamic_cast<QmSet*>(item))
    for (uint32_t i = 0; i < set->m_aItems.GetCount(); ++i)
      if (ItemCarries(set->m_aItems.GetAt(i), depth + 1)) return true;
  return false;
}

bool ViewsCarry(const QmCountedPtrArray<QmView>& views) {
  for (uint32_t i = 0; i < views.GetCount(); ++i)
    if (ZrPMIValProps::HasAttributes(views.GetAt(i))) return true;
  return false;
}

// Whether an occurrence, its part, items, markups or views carry stored
// validation properties; each occurrence of the tree (shared ones once).
bool CarriesValidationProperties(QmModelFile& model) {
  // A stack of its own instead of recursion, so a deep tree does not use up the call stack. Null
  // roots and sons are pushed as well and dropped when they are popped.
  std::vector<QmProductOccurrence*> pending;
  std::set<const QmProductOccurrence*> seen;
  const QmCountedPtrArray<QmProductOccurrence>& roots = model.GetRootOccurrences();
  for (uint32_t i = 0; i < roots.GetCount(); ++i) pending.push_back(roots.GetAt(i));
  while (!pending.empty()) {
    QmProductOccurrence* o = pending.back();
    pending.pop_back();
    if (o == nullptr || !seen.insert(o).second) continue;
    if (ZrGeomValProps::HasAttributes(o) || ZrPMIValProps::HasAttributes(o) || ViewsCarry(o->m_aViews)) return true;
    // Filled from the occurrence and then from its part, so that one loop after the part's items
    // checks both.
    QmCountedPtrArray<QmMarkup> markups;
    o->CollectMarkups(markups, nullptr);
    QmPartDefinition* part = o->FindPartDefinition()->Get();
    if (part != nullptr) {
      part->CollectMarkups(markups, nullptr);
      if (ViewsCarry(part->m_aViews)) return true;
      for (uint32_t i = 0; i < part->m_aRepresentationItems.GetCount(); ++i)
        if (ItemCarries(part->m_aRepresentationItems.GetAt(i), 0)) return true;
    }
    for (uint32_t i = 0; i < markups.GetCount(); ++i)
      if (ZrPMIValProps::HasAttributes(markups.GetAt(i))) return true;
    QmCountedPtrArray<QmProductOccurrence> sons;
    o->CollectSons(sons);
    for (uint32_t i = 0; i < sons.GetCount(); ++i) pending.push_back(sons.GetAt(i));
  }
  return false;
}

}  // namespace

void PrintValidationReport(QmModelFile& model, const std::string& path) {
  if (!CarriesValidationProperties(model)) {
    std::printf("\nValidation properties: none stored, nothing to compare\n");
    return;
  }
  // The file brings no thresholds of its own: one per cent on the measures,
  // a tenth of a millimetre on the positions.
  ValidationThresholds thresholds;
  // The label decides the unit: a threshold whose label contains "(mm)" is a length and gets 0.1,
  // any other is taken as a ratio and gets 0.01.
  for (uint32_t k = 0; k < kThresholdCount; ++k) {
    const auto which = static_cast<EValidationThreshold>(k);
    thresholds.Set(which, std::string(GetValidationThresholdLabel(which)).find("(mm)") != std::string::npos ? 0.1
                                                                                                          : 0.01);
  }
  ZRVQVisitorValidationProperties::SetThresholds(&thresholds);
  // Declared outside the block because the container is destroyed at the block's end, while the
  // results are printed after it.
  std::string report;
  uint32_t failures = 0;
  {
    ZRVQVisitorContainer container;
    // A part shared by several occurrences is visited under each of them, not just the first.
    container.SetRevisitPartDefinitions(true);
    container.AddVisitor(new ZRVQVisitorTransfo(&container));
    container.AddVisitor(new ZRVQVisitorColorMaterials(&container));
    auto* check = new ZRVQVisitorValidationProperties(&container);
    container.AddVisitor(check);
    check->SetReportInformation(TString(path.c_str()), TString(), TString("qmdemo"), TString(), TString("PRC"),
                                false);
    check->SetOptions(false, false);
    const uint32_t status = model.Accept(container);
    // Fetched whatever the status, so a walk that ended early still reports what it found. Both
    // calls must come before the block ends, while the container that the visitor was added to
    // still exists.
    check->GetReport(report);
    failures = check->GetFailureCount();
    if (status != 0) std::printf("The validation walk ended with status %u\n", status);
  }
  // The address handed over above is that of a local variable, so it is withdrawn before the
  // function returns.
  ZRVQVisitorValidationProperties::SetThresholds(nullptr);
  ZrValProps::SetTolerances(nullptr);
  std::printf("\nValidation properties: %s\n%s", failures == 0 ? "all match" : "some do not match", report.c_str());
}

}  // namespace qmdemo
