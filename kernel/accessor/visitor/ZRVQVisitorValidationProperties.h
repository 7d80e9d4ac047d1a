#pragma once
// ZRVQVisitorValidationProperties ("ValidationProperties"): checks the
// validation properties stored with a model. For every product
// occurrence, representation item, markup and view that carries stored
// properties, the same properties are recomputed from the model and
// compared with the stored ones within the thresholds given to
// SetThresholds; the entities are marked as passed or failed (their report
// attribute, and their names with mark names) and the report text is
// collected. With compute only the properties of every item are computed
// and stored instead, so that a writer can export them.
//
// The visitor runs in a container beside the "ActiveFilter",
// "CascadedAttribute" and "Transformation" visitors (each optional: a
// missing one disables its part of the check; the "Transformation" visitor
// is added before this one, so that its leave comes after this visitor's
// and a finished occurrence's location is still known). The container should
// revisit part definitions, so that a part met twice gives its cached
// record to each occurrence.
//
// The threshold table and the records' tolerance table are process-wide:
// two checks must not run at the same time with different tables.
#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "accessor/ZRVQVisitor.h"
#include "accessor/validation/ValidationThresholds.h"
#include "accessor/validation/ZrPartValProps.h"
#include "accessor/validation/ZrValPropsAllReport.h"
#include "base/QmKernelExport.h"
#include "base/TString.h"
#include "core/QmCstPtr.h"

class QmMarkup;
class QmPartDefinition;
class ZRVQVisitorTransfo;

class QM_KERNEL_API ZRVQVisitorValidationProperties : public ZRVQVisitor {
 public:
  explicit ZRVQVisitorValidationProperties(ZRVQVisitorContainer* parent);
  // Prints "<n> validation properties are not correct" when a check
  // failed.
  ~ZRVQVisitorValidationProperties() override;

  // The header values and the mark-names flag; points the records'
  // tolerance table at the threshold table (null when none was set).
  void SetReportInformation(const TString& modelPath, const TString& company, const TString& softwareName,
                            const TString& softwareVersion, const TString& modelFormat, bool markNames);
  // The process-wide threshold table (owned by the caller).
  static void SetThresholds(const ValidationThresholds* table);
  static const ValidationThresholds* GetThresholds();
  virtual void SetOptions(bool computeOnly, bool polylinePMI);

  uint32_t EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) override;
  uint32_t EnterPartDefinition(QmCstPtr<QmPartDefinition> handle) override;
  uint32_t EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;
  uint32_t LeavePartDefinition(QmCstPtr<QmPartDefinition> handle) override;
  uint32_t LeaveProductOccurrence(QmCstPtr<QmProductOccurrence> handle) override;

  // Appends the header, the body and one "\n" to out.
  void GetReport(std::string& out) const;
  // The title, the key lines (the check's date among them: the day the
  // header is written, "yyyy-mm-dd" in UTC) and, unless compute only, the
  // global result (OK, KO, or NONE when nothing stored was compared) and
  // the thresholds.
  void WriteReportHeader(std::ostream& out) const;

  uint32_t GetFailureCount() const { return m_uiFailures; }
  // The entities whose stored properties were compared (passed or
  // failed): 0 when the model stores none, and the global result is then
  // "NONE" rather than "OK".
  uint32_t GetComparedCount() const { return m_uiCompared; }

 private:
  void CheckMarkup(QmMarkup& markup, double scale);
  void CheckView(QmView& view);
  // The read and computed lines of a markup or view, its checked names,
  // and its success or failure.
  template <class Record>
  void CompareAndReport(Record& read, const Record& computed, QmPRCAllBase* entity,
                        ZrValPropsAllReport::Category& lines, const std::string& name);
  void CheckViews(QmProductOccurrence& occurrence, QmPartDefinition* part, bool partCached);
  void ReportFailure(QmPRCAllBase* entity, const std::string& text);
  void ReportSuccess(QmPRCAllBase* entity);
  void AppendToName(QmPRCAllBase* entity, const char16_t* suffix);
  // The current scale of the "Transformation" visitor when it is not
  // exactly 1.0 on all three axes, else 1.0.
  double GetTransformationScale() const;
  ZRVQVisitorTransfo* FindTransformation() const;
  ZrValPropsAllReport::Category& Category(uint32_t index) { return m_pCurrentReport->m_aCategories[index]; }

  bool m_bMarkNames = false;
  uint32_t m_uiFailures = 0;
  uint32_t m_uiCompared = 0;
  bool m_bComputeOnly = false;
  bool m_bPolylinePMI = false;
  bool m_bMustCompute = true;
  TString m_sModelFormat;
  TString m_sCompany;
  TString m_sSoftwareName;
  TString m_sSoftwareVersion;
  TString m_sModelPath;
  std::map<const QmPartDefinition*, std::unique_ptr<ZrPartValProps>> m_mPartCache;
  double m_dUnitFactor = 1.0;
  std::vector<std::unique_ptr<ZrPartValProps>> m_aRecords;
  std::vector<ZrPartValProps*> m_aRecordStack;
  std::vector<std::unique_ptr<ZrValPropsAllReport>> m_aReportStack;
  ZrPartValProps* m_pCurrentRecord = nullptr;
  ZrValPropsAllReport* m_pCurrentReport = nullptr;
  std::ostringstream m_oBody;
};
