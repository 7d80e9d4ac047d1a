#include "ValidationReport.h"

#include <cstdio>

#include "accessor/ZRVQVisitor.h"
#include "accessor/validation/ValidationThresholds.h"
#include "accessor/validation/ZrAttributeValProps.h"
#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrPMIValProps.h"
#include "accessor/validation/ZrValPropsStoredForm.h"
#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "accessor/visitor/ZRVQVisitorValidationProperties.h"
#include "markup/QmMarkup.h"
#include "model/QmModelFile.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmRepresentationItem.h"
#include "view/QmView.h"

namespace qmdemo {

namespace {

// Stops the walk at the first entity that carries stored validation
// properties.
class StoredPropertiesFinder : public ZRVQVisitor {
 public:
  explicit StoredPropertiesFinder(ZRVQVisitorContainer* parent) : ZRVQVisitor("StoredValidationProperties", parent) {}

  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override {
    return Found(ZrGeomValProps::HasAttributes(handle.Get()) || ZrPMIValProps::HasAttributes(handle.Get()));
  }
  uint32_t EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override {
    return Found(ZrGeomValProps::HasAttributes(handle.Get()) ||
                 FindValidationAttribute(handle.Get(), kAttributeValidationTitle) != nullptr);
  }
  uint32_t EnterMarkup(QmCstPtr<QmMarkup> handle) override { return Found(ZrPMIValProps::HasAttributes(handle.Get())); }
  uint32_t EnterView(QmCstPtr<QmView> handle) override { return Found(ZrPMIValProps::HasAttributes(handle.Get())); }

  bool m_bFound = false;

 private:
  uint32_t Found(bool found) {
    m_bFound = m_bFound || found;
    return found ? kQmVisitStop : 0;
  }
};

bool CarriesValidationProperties(QmModelFile& model) {
  ZRVQVisitorContainer container;
  auto* finder = new StoredPropertiesFinder(&container);
  container.AddVisitor(finder);
  model.Accept(container);
  return finder->m_bFound;
}

}  // namespace

void PrintValidationReport(QmModelFile& model, const std::string& path) {
  if (!CarriesValidationProperties(model)) return;
  // The file brings no thresholds of its own: one per cent on the measures,
  // a tenth of a millimetre on the positions.
  ValidationThresholds thresholds;
  for (uint32_t k = 0; k < kThresholdCount; ++k) {
    const auto which = static_cast<EValidationThreshold>(k);
    thresholds.Set(which, std::string(GetValidationThresholdLabel(which)).find("(mm)") != std::string::npos ? 0.1
                                                                                                          : 0.01);
  }
  ZRVQVisitorValidationProperties::SetThresholds(&thresholds);
  std::string report;
  uint32_t failures = 0;
  {
    ZRVQVisitorContainer container;
    container.SetRevisitPartDefinitions(true);
    container.AddVisitor(new ZRVQVisitorTransfo(&container));
    container.AddVisitor(new ZRVQVisitorColorMaterials(&container));
    auto* check = new ZRVQVisitorValidationProperties(&container);
    container.AddVisitor(check);
    check->SetReportInformation(TString(path.c_str()), TString(), TString("qmdemo"), TString(), TString("PRC"),
                                false);
    check->SetOptions(false, false);
    const uint32_t status = model.Accept(container);
    check->GetReport(report);
    failures = check->GetFailureCount();
    if (status != 0) std::printf("The validation walk ended with status %u\n", status);
  }
  ZRVQVisitorValidationProperties::SetThresholds(nullptr);
  ZrValProps::SetTolerances(nullptr);
  std::printf("\nValidation properties: %s\n%s", failures == 0 ? "all match" : "some do not match", report.c_str());
}

}  // namespace qmdemo
