/*
 * Checks the validation properties stored on a model against values recomputed from its geometry,
 * markups and views, or in compute-only mode writes the computed values to the entities. Each open
 * occurrence has one level on a record stack and one on a report stack, with the current pointers
 * mirroring the tops. Items and markups add to the current record; leaving an occurrence checks or
 * writes that record, moves it into the parent's frame and adds it to the parent's. A cache of
 * part records spares shared parts a second computation. Options and thresholds are set before the
 * walk, and the report is fetched after it.
 */
#include "accessor/visitor/ZRVQVisitorValidationProperties.h"

#include <cmath>
#include <iomanip>

#include "accessor/validation/ZrAttributeValProps.h"
#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrGeomValPropsComputation.h"
#include "accessor/validation/ZrPMIValProps.h"
#include "accessor/validation/ZrValPropsStoredForm.h"
#include "accessor/validation/ZrViewValProps.h"
#include "accessor/visitor/ZRVQVisitorActiveFilter.h"
#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "base/TFileUtils.h"
#include "base/TPrintFunctions.h"
#include "core/QmCascadedAttributes.h"
#include "markup/QmMarkup.h"
#include "product/QmPartDefinition.h"
#include "product/QmProductInformation.h"
#include "product/QmProductOccurrence.h"
#include "qmos/Clock.h"
#include "qmos/TimeText.h"
#include "representation/QmBrepModel.h"
#include "representation/QmCurve.h"
#include "representation/QmPlane.h"
#include "representation/QmPoint.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyBrepModel.h"
#include "representation/QmPolyWire.h"
#include "transformation/QmMatrix.h"
#include "view/QmView.h"

namespace {

// The product information format whose values are already in millimetres.
constexpr int32_t kFormatWithoutUnitFactor = 22;

// Shared by all visitors of the process and not owned: the table has to stay alive while it is
// set.
const ValidationThresholds* g_pThresholds = nullptr;

std::string Utf8Of(const char16_t* text) { return text != nullptr ? ValidationUtf8(QmString(text)) : std::string(); }

// An empty value drops the whole line. Key and value are padded to 20 characters each; longer text
// is not cut, it only pushes the column out.
void KeyLine(std::ostream& out, const char* key, const std::string& value) {
  if (value.empty()) return;
  out << std::left << std::setw(20) << key << std::setw(20) << value << std::endl;
}

// A std::string must not be built from a null pointer, so a TString without text is turned into an
// empty string here.
std::string TextOf(const TString& text) { return text.GetText() != nullptr ? text.GetText() : std::string(); }

// The categories of the representation-item kinds.
constexpr uint32_t kNoCategory = ZrValPropsAllReport::kCategoryCount;

}  // namespace

ZRVQVisitorValidationProperties::ZRVQVisitorValidationProperties(ZRVQVisitorContainer* parent)
    : ZRVQVisitor("ValidationProperties", parent) {}

// The failure count is announced when the visitor is destroyed, not at the end of the walk. The
// cast matches the %d of the message.
ZRVQVisitorValidationProperties::~ZRVQVisitorValidationProperties() {
  if (m_uiFailures != 0 && g_PrintFunctions.m_message != nullptr)
    g_PrintFunctions.m_message(u"%d validation properties are not correct  \n", static_cast<int>(m_uiFailures));
}

void ZRVQVisitorValidationProperties::SetReportInformation(const TString& modelPath, const TString& company,
                                                           const TString& softwareName,
                                                           const TString& softwareVersion,
                                                           const TString& modelFormat, bool markNames) {
  m_sModelPath = modelPath;
  m_sCompany = company;
  m_sSoftwareName = softwareName;
  m_sSoftwareVersion = softwareVersion;
  m_sModelFormat = modelFormat;
  m_bMarkNames = markNames;
  // This is where the threshold table reaches the comparisons, so SetThresholds has to be called
  // before this method; a table set later would only show up in the report header.
  ZrValProps::SetTolerances(g_pThresholds);
}

void ZRVQVisitorValidationProperties::SetThresholds(const ValidationThresholds* table) { g_pThresholds = table; }

const ValidationThresholds* ZRVQVisitorValidationProperties::GetThresholds() { return g_pThresholds; }

// Both options have to stay fixed during a walk: the enter methods decide by them which records
// exist, and the leave of an occurrence decides by them whether to write or to compare.
void ZRVQVisitorValidationProperties::SetOptions(bool computeOnly, bool polylinePMI) {
  m_bComputeOnly = computeOnly;
  m_bPolylinePMI = polylinePMI;
}

ZRVQVisitorTransfo* ZRVQVisitorValidationProperties::FindTransformation() const {
  return m_pParent != nullptr ? m_pParent->FindVisitorAs<ZRVQVisitorTransfo>("Transformation") : nullptr;
}

// One factor stands for all three axes, so the placement is expected to scale uniformly: (2, 2, 2)
// gives 2. Without a transformation sibling the factor is 1.
double ZRVQVisitorValidationProperties::GetTransformationScale() const {
  const ZRVQVisitorTransfo* transformation = FindTransformation();
  if (transformation == nullptr) return 1.0;
  double scale[3];
  transformation->GetCurrentScale(scale);
  if (scale[0] == 1.0 && scale[1] == 1.0 && scale[2] == 1.0) return 1.0;
  return scale[0];
}

// ---- occurrences --------------------------------------------------------------

uint32_t ZRVQVisitorValidationProperties::EnterProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  QmProductOccurrence* occurrence = handle.Get();
  if (occurrence == nullptr) return 0;
  // Cleared first, so that an occurrence without a record of its own does not add its items
  // straight into its parent's record.
  m_pCurrentRecord = nullptr;
  const QmProductInformation* information = occurrence->FindProductInformation()->Get();
  m_dUnitFactor = information != nullptr && information->GetFormatIndex() == kFormatWithoutUnitFactor
                      ? 1.0
                      : occurrence->GetUnit();
  // The negated comparison also catches NaN, for which every ordering test is false. A unit of
  // 25.4 is kept, while 0, -1, NaN and infinity become 1.
  if (!(m_dUnitFactor > 0.0) || !std::isfinite(m_dUnitFactor)) m_dUnitFactor = 1.0;
  // A record exists only when the occurrence itself stores geometry or PMI properties, or when
  // everything is to be computed. Stored properties of single items are still checked without one.
  if (ZrGeomValProps::HasAttributes(occurrence) || ZrPMIValProps::HasAttributes(occurrence) || m_bComputeOnly) {
    const char16_t* name = occurrence->GetName();
    // The vector owns the records until the visitor is destroyed. Because it holds pointers, its
    // growth does not move them, and the raw pointers on the stack stay valid.
    m_aRecords.push_back(std::make_unique<ZrPartValProps>(m_dUnitFactor, QmString(name != nullptr ? name : u"")));
    m_pCurrentRecord = m_aRecords.back().get();
  }
  // Pushed even when null, so that the record stack and the report stack keep the same depth and
  // each leave pops one level of both.
  m_aRecordStack.push_back(m_pCurrentRecord);
  m_aReportStack.push_back(std::make_unique<ZrValPropsAllReport>());
  m_pCurrentReport = m_aReportStack.back().get();
  m_pCurrentReport->Init(m_bComputeOnly);

  QmPartDefinition* part = occurrence->FindPartDefinition()->Get();
  // Markups and views of a part that is already cached are not checked again; EnterPartDefinition
  // merges the cached record instead.
  const bool partCached = part != nullptr && m_mPartCache.count(part) != 0;
  QmCountedPtrArray<QmMarkup> markups;
  occurrence->CollectMarkups(markups, nullptr);
  if (part != nullptr && !partCached) part->CollectMarkups(markups, nullptr);
  const uint32_t annotations = markups.GetCount();
  // Read once for all markups of this occurrence, so the transformation sibling must already have
  // entered it.
  const double scale = GetTransformationScale();
  for (uint32_t i = 0; i < markups.GetCount(); ++i)
    if (QmMarkup* markup = markups.GetAt(i)) CheckMarkup(*markup, scale);

  uint32_t views = 0;
  ZRVQVisitorColorMaterials* colours =
      m_pParent != nullptr ? m_pParent->FindVisitorAs<ZRVQVisitorColorMaterials>("CascadedAttribute") : nullptr;
  // The occurrence's own views take precedence. The part's views are used only when there are none
  // and the part is not cached.
  const QmCountedPtrArray<QmView>* list = &occurrence->GetEffectiveViews();
  if (list->GetCount() == 0 && part != nullptr && !partCached) list = &part->m_aViews;
  // Without the colours sibling the visibility of a view cannot be told, so no view is checked or
  // counted.
  for (uint32_t i = 0; colours != nullptr && i < list->GetCount(); ++i) {
    QmView* view = list->GetAt(i);
    if (view == nullptr || view->m_bFlagA) continue;
    // Needs the matching pop at the end of the loop body. An exit in between would leave this
    // view's attributes on the sibling for the entities that follow.
    colours->PushAttributes(view);
    // A view removed from the display (by its own graphics or by those an
    // entity reference of the occurrence gives it; removal is inherited)
    // is neither checked nor counted.
    QmCascadedAttributes state;
    if (colours->GetCurrentAttributes(state) == 0 && !state.m_bRemoved) {
      CheckView(*view);
      ++views;
    }
    colours->PopAttributes();
  }
  if (m_pCurrentRecord != nullptr && (annotations != 0 || views != 0)) {
    ZrViewValProps* record = m_pCurrentRecord->GetViewRecord(true);
    // The occurrence's own counts are assigned here; those of child occurrences are added later,
    // when each child is left.
    record->m_uiAnnotations = annotations;
    record->m_uiViews = views;
  }
  return 0;
}

uint32_t ZRVQVisitorValidationProperties::LeaveProductOccurrence(QmCstPtr<QmProductOccurrence> handle) {
  QmProductOccurrence* occurrence = handle.Get();
  if (occurrence == nullptr || m_aRecordStack.empty() || m_aReportStack.empty()) return 0;
  std::ostringstream table;
  bool tableMade = false;
  if (m_pCurrentRecord != nullptr) {
    // Nothing is compared in this mode, so the computed values are printed against an empty
    // record.
    if (m_bComputeOnly) {
      m_pCurrentRecord->WriteToEntity(occurrence);
      m_pCurrentRecord->Print(ZrPartValProps(), table);
      tableMade = true;
    } else {
      ZrPartValProps read(m_dUnitFactor, QmString());
      // An occurrence without stored values gets no table and counts neither as passed nor as
      // failed.
      if (read.ReadFromAttributes(occurrence)) {
        // Has to happen before the record is transformed further down, because the stored values
        // describe the occurrence in its own frame.
        const bool passed = read == *m_pCurrentRecord;
        read.Print(*m_pCurrentRecord, table);
        tableMade = true;
        std::string names;
        if (read.GetCheckedNames(names)) AddValidationReportAttribute(occurrence, names, false);
        if (passed) {
          ReportSuccess(occurrence);
        } else {
          read.GetErrorNames(names);
          ReportFailure(occurrence, names);
        }
      }
    }
  }
  ZrPartValProps* finished = m_aRecordStack.back();
  m_aRecordStack.pop_back();
  m_pCurrentRecord = m_aRecordStack.empty() ? nullptr : m_aRecordStack.back();
  // The sum needs a record on both levels; a child without one contributes nothing.
  if (finished != nullptr && m_pCurrentRecord != nullptr) {
    // The finished record is in the frame of its occurrence: its location
    // (still the top level of the "Transformation" visitor, whose leave
    // comes after this one) carries it into the parent's frame.
    if (ZRVQVisitorTransfo* transformation = FindTransformation()) {
      // The pointer refers to the transformation visitor's work matrix, which its next matrix
      // query may overwrite, so it is used at once.
      const QmMatrix* location = transformation->GetLocalMatrix();
      if (location != nullptr && !location->IsIdentity()) finished->Transform(*location);
    }
    *m_pCurrentRecord += *finished;
  }
  // Read after the result was reported, so with name marking on the product line already shows the
  // mark. The body is written on leave, which lists child occurrences ahead of their parent.
  const std::string name = Utf8Of(occurrence->GetName());
  m_oBody << "====================================" << std::endl
          << "PRODUCT:" << (name.empty() ? "Unknown" : name) << std::endl;
  if (tableMade) m_oBody << table.str();
  // The report must be printed before the pop, which destroys it; the current pointer is then
  // moved to the parent's report or to null.
  m_pCurrentReport->Print(m_oBody);
  m_aReportStack.pop_back();
  m_pCurrentReport = m_aReportStack.empty() ? nullptr : m_aReportStack.back().get();
  return 0;
}

// ---- part definitions ---------------------------------------------------------

uint32_t ZRVQVisitorValidationProperties::EnterPartDefinition(QmCstPtr<QmPartDefinition> handle) {
  const auto cached = m_mPartCache.find(handle.Get());
  // When the part is known, its cached sums are merged and the flag makes EnterRepresentationItem
  // skip its items. Without a current record there is nothing to merge into, so the items are
  // visited again and checked one by one.
  if (m_pCurrentRecord != nullptr && cached != m_mPartCache.end()) {
    m_bMustCompute = false;
    m_pCurrentRecord->MergeCached(*cached->second);
  }
  return 0;
}

uint32_t ZRVQVisitorValidationProperties::LeavePartDefinition(QmCstPtr<QmPartDefinition> handle) {
  // Restored unconditionally, so that the items of the next part are computed.
  m_bMustCompute = true;
  // The first use of a part that has a current record fills the cache, and later uses leave it
  // alone. The whole current record is copied, so the part has to be left before any child
  // occurrence adds its sums.
  if (m_pCurrentRecord != nullptr && handle.Get() != nullptr && m_mPartCache.count(handle.Get()) == 0) {
    auto record = std::make_unique<ZrPartValProps>(1.0, QmString());
    record->MergeCached(*m_pCurrentRecord);
    m_mPartCache.emplace(handle.Get(), std::move(record));
  }
  return 0;
}

// ---- representation items -------------------------------------------------------

uint32_t ZRVQVisitorValidationProperties::EnterRepresentationItem(QmCstPtr<QmRepresentationItem> handle) {
  QmRepresentationItem* item = handle.Get();
  if (item == nullptr || m_pCurrentReport == nullptr || !m_bMustCompute ||
      !ZRVQVisitorActiveFilter::IsActiveInContainer(m_pParent))
    return 0;
  auto* brep = dynamic_cast<QmBrepModel*>(item);
  auto* poly = dynamic_cast<QmPolyBrepModel*>(item);
  auto* curve = dynamic_cast<QmCurve*>(item);
  auto* point = dynamic_cast<QmPoint*>(item);
  auto* points = dynamic_cast<QmPointSet*>(item);
  auto* wire = dynamic_cast<QmPolyWire*>(item);
  // Planes are left out, whichever of the casts above also succeeded.
  if (dynamic_cast<QmPlane*>(item) != nullptr) return 0;
  if (brep == nullptr && poly == nullptr && curve == nullptr && point == nullptr && points == nullptr &&
      wire == nullptr)
    return 0;
  // Tessellated items get no computed properties in this mode; they are announced and then
  // skipped.
  if (m_bComputeOnly && (poly != nullptr || wire != nullptr)) {
    if (g_PrintFunctions.m_message != nullptr)
      g_PrintFunctions.m_message(u"TESSELLATED not yet implemented, no Validation Properties exported \n");
    return 0;
  }
  ZrGeomValProps read(m_dUnitFactor);
  ZrAttributeValProps readAttributes(m_dUnitFactor);
  const bool geomFound = read.ReadFromAttributes(item);
  const bool attributesFound = readAttributes.ReadFromAttributes(item);
  // With nothing stored on the item and no record to add to, the result would have no use, so the
  // costly computation is avoided.
  if (!geomFound && !attributesFound && m_pCurrentRecord == nullptr) return 0;

  ZrGeomValProps computed(m_dUnitFactor);
  // A placeholder that each branch below replaces before the category is looked up.
  uint32_t category = kNoCategory;
  if (brep != nullptr) {
    if (brep->HasNoGeometry()) return 0;
    // Filled in by the computation: a closed B-rep is listed as a solid, an open one as a surface.
    bool closed = true;
    ZrValPropsComputation::ComputeBrepModelProperties(*brep, computed, closed);
    category = closed ? ZrValPropsAllReport::kSolid : ZrValPropsAllReport::kSurface;
  } else if (poly != nullptr) {
    ZrValPropsComputation::ComputePolyBrepProperties(*poly, computed);
    category = ZrValPropsAllReport::kTessellatedSolid;
  } else if (curve != nullptr) {
    if (curve->HasNoGeometry()) return 0;
    ZrValPropsComputation::ComputeCurveProperties(*curve, computed);
    category = ZrValPropsAllReport::kCurve;
  } else if (point != nullptr) {
    // A point has no measurement step: the computed values stay as constructed and only the
    // category is set.
    category = ZrValPropsAllReport::kPoint;
  } else if (points != nullptr) {
    ZrValPropsComputation::ComputePointSetProperties(*points, computed);
    category = ZrValPropsAllReport::kPointSet;
  } else {
    // The wire is not null here, because the test above lets an item through only if one of the
    // six casts succeeded.
    ZrValPropsComputation::ComputePolyWireProperties(*wire, computed);
    category = ZrValPropsAllReport::kTessellatedCurve;
  }
  const double scale = GetTransformationScale();
  // Applied to the computed values only; the stored ones are compared as they were read.
  if (scale != 1.0) computed.Scale(scale);
  ZrAttributeValProps computedAttributes(m_dUnitFactor);
  ZrValPropsComputation::CountUserAttributes(*item, computedAttributes);
  // Added even when the item stores nothing itself, because the occurrence's totals are compared
  // with the sum over its items.
  if (m_pCurrentRecord != nullptr) {
    *m_pCurrentRecord->GetGeomRecord(true) += computed;
    *m_pCurrentRecord->GetAttributeRecord(true) += computedAttributes;
  }

  ZrValPropsAllReport::Category& lines = Category(category);
  // Taken before any mark is appended, so the item's report lines show its unmarked name.
  const std::string name = Utf8Of(item->GetName());
  if (m_bComputeOnly) {
    computed.WriteToEntity(item);
    computed.Print(lines.m_uiKind, ++lines.m_uiLineCount, name, true, lines.m_oText);
    lines.m_oText << std::endl;
    return 0;
  }
  bool geomPassed = true, attributesPassed = true;
  std::string errors;
  if (geomFound) {
    geomPassed = read == computed;
    // The stored values take the next line number and the computed ones follow with 0, so the
    // count grows by one per item and not per line.
    read.Print(lines.m_uiKind, ++lines.m_uiLineCount, name, geomPassed, lines.m_oText);
    computed.Print(lines.m_uiKind, 0, name, geomPassed, lines.m_oText);
    lines.m_oText << std::endl;
    std::string checked;
    if (read.GetCheckedNames(checked)) AddValidationReportAttribute(item, checked, false);
    if (!geomPassed) read.GetErrorNames(errors);
  }
  if (attributesFound) {
    attributesPassed = readAttributes == computedAttributes;
    std::string checked;
    if (readAttributes.GetCheckedNames(checked)) AddValidationReportAttribute(item, checked, false);
    if (!attributesPassed) {
      std::string more;
      readAttributes.GetErrorNames(more);
      errors += more;
    }
  }
  // The first failing report carries the names of both kinds of error; clearing them makes a
  // second failure count without writing another attribute. If both comparisons fail, the failure
  // count rises by 2 and a marked name ends in " (FAIL) (FAIL)". If only the attributes fail, the
  // name ends in " (FAIL) (OK)".
  if (geomFound && !geomPassed) {
    ReportFailure(item, errors);
    errors.clear();
  }
  if (attributesFound && !attributesPassed) ReportFailure(item, errors);
  if (geomFound && geomPassed) ReportSuccess(item);
  if (attributesFound && attributesPassed) ReportSuccess(item);
  return 0;
}

// ---- markups and views -----------------------------------------------------------

template <class Record>
void ZRVQVisitorValidationProperties::CompareAndReport(Record& read, const Record& computed, QmPRCAllBase* entity,
                                                       ZrValPropsAllReport::Category& lines, const std::string& name) {
  // GetErrorNames receives no computed record, so the stored record can know what failed only from
  // this comparison. It has to stay ahead of the calls that ask for names.
  const bool passed = read == computed;
  read.Print(++lines.m_uiLineCount, name, passed, lines.m_oText);
  computed.Print(0, name, passed, lines.m_oText);
  lines.m_oText << std::endl;
  std::string names;
  if (read.GetCheckedNames(names)) AddValidationReportAttribute(entity, names, false);
  if (passed) {
    ReportSuccess(entity);
  } else {
    read.GetErrorNames(names);
    ReportFailure(entity, names);
  }
}

void ZRVQVisitorValidationProperties::CheckMarkup(QmMarkup& markup, double scale) {
  ZrPMIValProps read(m_dUnitFactor, !m_bPolylinePMI);
  const bool found = read.ReadFromAttributes(&markup);
  // A markup without stored values still matters while a record is open, because its values belong
  // to the occurrence's totals.
  if (!found && m_pCurrentRecord == nullptr) return;
  ZrPMIValProps computed(m_dUnitFactor, !m_bPolylinePMI);
  markup.ComputeValidationProperties(computed, m_bPolylinePMI, m_bComputeOnly);
  computed.Scale(scale);
  ZrValPropsAllReport::Category& lines = Category(ZrValPropsAllReport::kAnnotation);
  const std::string name = Utf8Of(markup.GetName());
  if (m_bComputeOnly) {
    computed.WriteToEntity(&markup);
    computed.Print(++lines.m_uiLineCount, name, true, lines.m_oText);
    lines.m_oText << std::endl;
    return;
  }
  if (m_pCurrentRecord != nullptr) *m_pCurrentRecord->GetPMIRecord(true) += computed;
  // The totals have been updated by now; without stored values there is nothing to compare line by
  // line.
  if (!found) return;
  CompareAndReport(read, computed, &markup, lines, name);
}

void ZRVQVisitorValidationProperties::CheckView(QmView& view) {
  ZrViewValProps read(m_dUnitFactor);
  const bool found = read.ReadFromAttributes(&view);
  // Views add nothing to the record here, since EnterProductOccurrence counts them, so a view
  // without stored values can be skipped.
  if (!found && !m_bComputeOnly) return;
  ZrViewValProps computed(m_dUnitFactor);
  // The number of annotations is the only value computed for a single view.
  computed.m_uiAnnotations = view.GetAnnotations().GetCount();
  ZrValPropsAllReport::Category& lines = Category(ZrValPropsAllReport::kView);
  const std::string name = Utf8Of(view.GetName());
  if (m_bComputeOnly) {
    computed.WriteToEntity(&view);
    computed.Print(++lines.m_uiLineCount, name, true, lines.m_oText);
    lines.m_oText << std::endl;
    return;
  }
  CompareAndReport(read, computed, &view, lines, name);
}

// ---- marking -----------------------------------------------------------------------

void ZRVQVisitorValidationProperties::AppendToName(QmPRCAllBase* entity, const char16_t* suffix) {
  // An entity without a name ends up with the suffix alone. Marks accumulate: each reported
  // comparison appends one more.
  std::u16string name;
  if (const char16_t* own = entity->GetName()) name = own;
  name += suffix;
  entity->SetNameW(name.c_str());
}

void ZRVQVisitorValidationProperties::ReportFailure(QmPRCAllBase* entity, const std::string& text) {
  // The two counters give the global verdict: 3 comparisons with 1 failure read KO, 3 without
  // failure read OK, and 0 comparisons read NONE.
  ++m_uiFailures;
  ++m_uiCompared;
  if (m_bMarkNames) AppendToName(entity, u" (FAIL)");
  // The last argument sets this attribute of failed names apart from the one listing the checked
  // names, which passes false.
  if (!text.empty()) AddValidationReportAttribute(entity, text, true);
}

void ZRVQVisitorValidationProperties::ReportSuccess(QmPRCAllBase* entity) {
  ++m_uiCompared;
  if (m_bMarkNames) AppendToName(entity, u" (OK)");
}

// ---- report ------------------------------------------------------------------------

void ZRVQVisitorValidationProperties::WriteReportHeader(std::ostream& out) const {
  out << "------------------------------------------------------------------ -\n"
      << "------------Validation Properties-----------------------------\n"
      << "------------------------------------------------------------------ -\n";
  KeyLine(out, "Software_Name", TextOf(m_sSoftwareName));
  KeyLine(out, "Software_Version", TextOf(m_sSoftwareVersion));
  KeyLine(out, "Company", TextOf(m_sCompany));
  if (!m_sModelPath.IsEmpty()) {
    TString drive, directory, name, extension;
    // If the path cannot be split, the model and directory lines are both left out and the rest of
    // the header is still written.
    if (TFileUtils::SplitPathParts(m_sModelPath, drive, directory, name, extension).IsSuccess()) {
      KeyLine(out, "Checked_Model", TextOf(name) + TextOf(extension));
      KeyLine(out, "Model_Directory", TextOf(drive) + TextOf(directory));
    }
  }
  KeyLine(out, "Model_Format", TextOf(m_sModelFormat));
  // The day the report is written, as an ISO 8601 date in UTC.
  std::string date;
  // A time that cannot be turned into text only costs the date line.
  if (qmos::UtcDateText(qmos::UtcSecondsNow(), date)) KeyLine(out, "Checked_Date", date);
  // Compute-only runs compare nothing, so their header ends before the verdict and the thresholds.
  if (m_bComputeOnly) return;
  // A model without stored properties has nothing to pass or fail.
  KeyLine(out, "Global_Validation", m_uiFailures != 0 ? "KO" : m_uiCompared != 0 ? "OK" : "NONE (nothing stored to compare)");
  out << std::endl << "===============================================================" << std::endl
      << "Rules_and_Threshold_Deviation" << std::endl;
  if (g_pThresholds != nullptr) WriteValidationThresholds(out, *g_pThresholds);
}

void ZRVQVisitorValidationProperties::GetReport(std::string& out) const {
  // The header is built at the time of the call, so the verdict covers the comparisons made so far
  // and the report belongs after the walk. The text is appended to what the caller's string
  // already holds, and the body is kept, so a second call gives it again.
  std::ostringstream header;
  WriteReportHeader(header);
  out += header.str();
  out += m_oBody.str();
  out += "\n";
}
