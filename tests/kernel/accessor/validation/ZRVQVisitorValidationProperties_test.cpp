#include "accessor/visitor/ZRVQVisitorValidationProperties.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

#include "QmSampleAssembly.h"
#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrGeomValPropsComputation.h"
#include "accessor/validation/ZrValPropsStoredForm.h"
#include "accessor/visitor/ZRVQVisitorColorMaterials.h"
#include "accessor/visitor/ZRVQVisitorContainer.h"
#include "accessor/visitor/ZRVQVisitorTransfo.h"
#include "core/QmCstPtr.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmSingleModellerAttribute.h"
#include "markup/QmMarkup.h"
#include "model/QmModelFile.h"
#include "product/QmKernelStart.h"
#include "qmkgeom/QmgAxis2Placement.h"
#include "representation/QmPointSet.h"
#include "representation/QmPolyWire.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/Qm3DWireTessData.h"
#include "transformation/QmCartesianTransformation3d.h"
#include "view/QmAnnotationItem.h"

namespace {

std::string Utf8(const char16_t* text) {
  std::string out;
  for (; text != nullptr && *text != 0; ++text) out += static_cast<char>(*text);
  return out;
}

// The text of the entity's report attribute entry ("Checked" or "Error").
std::string ReportEntry(const QmPRCAllBase* entity, const char* entry) {
  const QmModellerAttribute* report = FindValidationAttribute(entity, kReportValidationTitle);
  if (report == nullptr) return "";
  QmString title;
  for (uint32_t i = 0; i < report->GetValueCount(); ++i) {
    const QmSingleModellerAttribute& value = report->GetValue(i);
    char* utf8 = value.GetTitle(title).GetUtf8Copy();
    const bool match = utf8 != nullptr && std::string(utf8) == entry;
    std::free(utf8);
    if (match && value.GetString() != nullptr) return value.GetString();
  }
  return "";
}

class ValidationPropertiesCheck : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    for (uint32_t k = 0; k < kThresholdCount; ++k) m_thresholds.Set(static_cast<EValidationThreshold>(k), 0.01);
    ZRVQVisitorValidationProperties::SetThresholds(&m_thresholds);
    m_sample = BuildSampleAssembly();
    m_model = new QmModelFile();
    m_model->AddRootOccurrence(m_sample.m_pRoot.Get(), true);
    m_block = m_sample.m_pBlockPart->m_aRepresentationItems.GetAt(0);
  }

  void TearDown() override {
    ZRVQVisitorValidationProperties::SetThresholds(nullptr);
    ZrValProps::SetTolerances(nullptr);
    m_annotation = nullptr;
    m_block = nullptr;
    m_model = nullptr;
    m_sample = QmSampleAssembly();
    StopKernel();
  }

  // One walk with the transformation and colour visitors beside the check;
  // report receives its text, the failure count is returned.
  uint32_t Walk(bool computeOnly, std::string& report, bool markNames = false) {
    ZRVQVisitorContainer container;
    container.SetRevisitPartDefinitions(true);
    container.AddVisitor(new ZRVQVisitorTransfo(&container));
    container.AddVisitor(new ZRVQVisitorColorMaterials(&container));
    auto* check = new ZRVQVisitorValidationProperties(&container);
    container.AddVisitor(check);
    check->SetReportInformation("/models/bench.prc", "", "qmdemo", "", "PRC", markNames);
    check->SetOptions(computeOnly, false);
    EXPECT_EQ(m_model->Accept(container), 0u);
    report.clear();
    check->GetReport(report);
    return check->GetFailureCount();
  }

  ValidationThresholds m_thresholds;
  QmSampleAssembly m_sample;
  QmCstPtr<QmModelFile> m_model;
  QmCstPtr<QmRepresentationItem> m_block;
  QmCstPtr<QmAnnotationItem> m_annotation;
};

TEST_F(ValidationPropertiesCheck, ComputedPropertiesPassASecondCheck) {
  std::string report;
  EXPECT_EQ(Walk(true, report), 0u);
  // The unit cube of the part "Block" is stored as a solid.
  ZrGeomValProps stored;
  ASSERT_TRUE(stored.ReadFromAttributes(m_block.Get()));
  EXPECT_NEAR(stored.m_dVolume, 1.0, 1e-9);
  EXPECT_NEAR(stored.m_dSurfaceArea, 6.0, 1e-9);
  ASSERT_TRUE(stored.m_oCentreOfGravity.m_oPoint);
  EXPECT_NEAR((*stored.m_oCentreOfGravity.m_oPoint)[2], 0.5, 1e-9);
  EXPECT_TRUE(ZrGeomValProps::HasAttributes(m_sample.m_pRoot.Get()));
  EXPECT_EQ(report.find("Global_Validation"), std::string::npos);
  EXPECT_NE(report.find("SOLID_LIST\nID;VALID_ST;NAME;VOLUME_COMP;"), std::string::npos) << report;

  EXPECT_EQ(Walk(false, report, true), 0u) << report;
  EXPECT_NE(report.find("Global_Validation   OK"), std::string::npos) << report;
  EXPECT_NE(report.find("Checked_Model       bench.prc"), std::string::npos) << report;
  EXPECT_NE(report.find("Rules_and_Threshold_Deviation"), std::string::npos);
  EXPECT_NE(report.find("PRODUCT:Bench"), std::string::npos) << report;
  EXPECT_NE(report.find("PART_LEVEL"), std::string::npos);
  EXPECT_EQ(report.find(";KO;"), std::string::npos) << report;
  // Children's blocks come before their parents'.
  EXPECT_LT(report.find("PRODUCT:Column A"), report.find("PRODUCT:Column pair"));
  EXPECT_LT(report.find("PRODUCT:Column pair"), report.find("PRODUCT:Bench"));
  EXPECT_NE(ReportEntry(m_sample.m_pRoot.Get(), "Checked").find("GEOMETRY:Volume/"), std::string::npos);
  EXPECT_EQ(Utf8(m_sample.m_pRoot->GetName()), "Bench (OK)");
}

// Each case changes one thing after the properties were stored; the check
// then fails on that entity and names the property.
TEST_F(ValidationPropertiesCheck, AChangedModelFailsOnThePropertyThatChanged) {
  struct Case {
    const char* name;
    std::function<void(ValidationPropertiesCheck&)> change;
    std::function<QmPRCAllBase*(ValidationPropertiesCheck&)> entity;
    const char* error;
  } cases[] = {
      {"stored volume",
       [](ValidationPropertiesCheck& t) {
         ZrGeomValProps stored;
         ASSERT_TRUE(stored.ReadFromAttributes(t.m_block.Get()));
         stored.m_dVolume = 1.5;
         ASSERT_TRUE(stored.WriteToEntity(t.m_block.Get()));
       },
       [](ValidationPropertiesCheck& t) -> QmPRCAllBase* { return t.m_block.Get(); }, "Volume/"},
      {"moved lid",
       [](ValidationPropertiesCheck& t) {
         QmgAxis2Placement placement;
         placement.m_origin = QmgVector3d(0, 0, 5);
         t.m_sample.m_pLid->SetLocation(new QmCartesianTransformation3d(placement, false, 1.0));
       },
       [](ValidationPropertiesCheck& t) -> QmPRCAllBase* { return t.m_sample.m_pRoot.Get(); }, "GEOMETRY:Centroid/"},
      {"removed markup",
       [](ValidationPropertiesCheck& t) {
         ASSERT_TRUE(t.m_sample.m_pLid->RemoveAnnotationEntity(t.m_annotation.Get(), true));
       },
       [](ValidationPropertiesCheck& t) -> QmPRCAllBase* { return t.m_sample.m_pLid.Get(); },
       "VIEW:NumberOfAnnotations/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    m_annotation = new QmAnnotationItem;
    m_annotation->m_pMarkup = new QmMarkup;
    m_sample.m_pLid->AddMarkup(m_annotation.Get());
    std::string report;
    ASSERT_EQ(Walk(true, report), 0u);
    ASSERT_EQ(Walk(false, report), 0u) << report;
    c.change(*this);
    // The changed entity alone fails (the part "Block" met again comes
    // from the cache and is not recomputed).
    EXPECT_EQ(Walk(false, report, true), 1u) << report;
    QmPRCAllBase* failed = c.entity(*this);
    EXPECT_NE(ReportEntry(failed, "Error").find(c.error), std::string::npos) << ReportEntry(failed, "Error");
    EXPECT_NE(Utf8(failed->GetName()).find(" (FAIL)"), std::string::npos);
    EXPECT_NE(report.find("Global_Validation   KO"), std::string::npos);
    // Column A and its items were not touched and still pass.
    EXPECT_EQ(ReportEntry(m_sample.m_pColumnA.Get(), "Error"), "");
  }
}

TEST_F(ValidationPropertiesCheck, BadStoredValuesAndAMissingTableAreReportedFailures) {
  std::string report;
  ZrGeomValProps nan;
  nan.m_dVolume = std::numeric_limits<double>::quiet_NaN();
  nan.m_dSurfaceArea = 6.0;
  ASSERT_TRUE(nan.WriteToEntity(m_block.Get()));
  // Once for each of the two occurrences of the part "Block".
  EXPECT_EQ(Walk(false, report), 2u) << report;
  EXPECT_NE(ReportEntry(m_block.Get(), "Error").find("Volume/"), std::string::npos);
  EXPECT_NE(report.find("1;KO;"), std::string::npos) << report;

  // Without a threshold table every geometric comparison fails, without an
  // error text.
  ZRVQVisitorValidationProperties::SetThresholds(nullptr);
  TearDown();
  SetUp();
  ZRVQVisitorValidationProperties::SetThresholds(nullptr);
  ASSERT_EQ(Walk(true, report), 0u);
  EXPECT_GE(Walk(false, report), 1u);
  EXPECT_EQ(report.find("VOLUME(%) :"), std::string::npos);
  EXPECT_EQ(ReportEntry(m_block.Get(), "Error"), "");
}

TEST_F(ValidationPropertiesCheck, AnItemFailingOnGeometryAndAttributesFailsTwice) {
  ZrGeomValProps wrong;
  wrong.m_dVolume = 3.0;
  ASSERT_TRUE(wrong.WriteToEntity(m_block.Get()));
  QmModellerAttribute counts;
  counts.SetTitle(QmString(kAttributeValidationTitle));
  AddIntegerEntry(counts, "integer user attributes", 4);
  StoreValidationAttribute(m_block.Get(), kAttributeValidationTitle, counts);
  std::string report;
  // No occurrence has a record of its own, so the part "Block" is checked
  // under each of its two occurrences, failing twice each time.
  EXPECT_EQ(Walk(false, report, true), 4u) << report;
  EXPECT_NE(Utf8(m_block->GetName()).find("Block (FAIL) (FAIL)"), std::string::npos) << Utf8(m_block->GetName());
  const std::string errors = ReportEntry(m_block.Get(), "Error");
  EXPECT_NE(errors.find("Volume/"), std::string::npos) << errors;
  EXPECT_NE(errors.find("NbIntegerUserAttributes/"), std::string::npos) << errors;
}

TEST_F(ValidationPropertiesCheck, TessellatedItemsAreNotStoredWithComputeOnly) {
  QmTArray<QmgVector3d> points;
  points.Append(QmgVector3d(0, 0, 0));
  points.Append(QmgVector3d(3, 4, 0));
  QmCstPtr<QmPolyWire> wire;
  ASSERT_EQ(QmPolyWire::CreateFromPoints(points, wire), 0u);
  m_sample.m_pBlockPart->m_aRepresentationItems.Append(static_cast<QmRepresentationItem*>(wire.Get()));
  std::string report;
  EXPECT_EQ(Walk(true, report), 0u);
  EXPECT_FALSE(ZrGeomValProps::HasAttributes(wire.Get()));
  EXPECT_TRUE(ZrGeomValProps::HasAttributes(m_block.Get()));
}

TEST(ValidationPropertiesComputation, WiresAndPointSetsByHand) {
  QmTArray<QmgVector3d> points;
  points.Append(QmgVector3d(0, 0, 0));
  points.Append(QmgVector3d(3, 4, 0));
  points.Append(QmgVector3d(3, 4, 10));
  QmCstPtr<QmPolyWire> wire;
  ASSERT_EQ(QmPolyWire::CreateFromPoints(points, wire), 0u);
  ZrGeomValProps record;
  ZrValPropsComputation::ComputePolyWireProperties(*wire, record);
  EXPECT_DOUBLE_EQ(record.GetIndependentCurveLength(), 15.0);
  EXPECT_EQ(record.m_uiSegments, 2u);
  ASSERT_TRUE(record.m_oIndependentCurveCentroid.m_oPoint);
  // (5 (1.5, 2, 0) + 10 (3, 4, 5)) / 15.
  EXPECT_NEAR((*record.m_oIndependentCurveCentroid.m_oPoint)[0], 2.5, 1e-6);
  EXPECT_NEAR((*record.m_oIndependentCurveCentroid.m_oPoint)[2], 10.0 / 3.0, 1e-6);
  ASSERT_TRUE(record.m_oBox);
  EXPECT_DOUBLE_EQ((*record.m_oBox)[5], 10.0);

  QmPointSet set(points);
  ZrGeomValProps cloud;
  ZrValPropsComputation::ComputePointSetProperties(set, cloud);
  ASSERT_TRUE(cloud.m_oPointSetCentre);
  EXPECT_DOUBLE_EQ((*cloud.m_oPointSetCentre)[1], 8.0 / 3.0);
  QmPointSet empty;
  ZrGeomValProps none;
  ZrValPropsComputation::ComputePointSetProperties(empty, none);
  EXPECT_FALSE(none.m_oPointSetCentre);
}

TEST(ValidationPropertiesComputation, UserAttributesLeaveOutValidationOnes) {
  QmCstPtr<QmPointSet> item(new QmPointSet);
  QmModellerAttribute user;
  user.SetTitle(QmString("material"));
  user.AddInteger(3);
  user.AddReal(2.5);
  user.AddString("steel");
  user.AddTime(7);
  ASSERT_EQ(AddModellerAttribute(item.Get(), user), 0u);
  QmModellerAttribute reserved;
  reserved.SetTitle(QmString(kGeometricValidationTitle));
  reserved.AddInteger(1);
  ASSERT_EQ(AddModellerAttribute(item.Get(), reserved), 0u);
  ZrAttributeValProps counts;
  ZrValPropsComputation::CountUserAttributes(*item, counts);
  EXPECT_EQ(counts.Count(kValPropIntegerUserAttributes), 1u);
  EXPECT_EQ(counts.Count(kValPropRealUserAttributes), 1u);
  EXPECT_EQ(counts.Count(kValPropTextUserAttributes), 1u);
  EXPECT_EQ(counts.Count(kValPropPartUserAttributes), 0u);
  EXPECT_EQ(counts.Count(kValPropSolidUserAttributes), 0u);
}

TEST(TransformationVisitorScale, CurrentScaleIsTheAxisLengths) {
  ZRVQVisitorContainer container;
  auto* transformation = new ZRVQVisitorTransfo(&container);
  container.AddVisitor(transformation);
  double scale[3] = {0, 0, 0};
  transformation->GetCurrentScale(scale);
  EXPECT_EQ(scale[0], 1.0);
  EXPECT_EQ(scale[2], 1.0);
  QmMatrix scaled;
  scaled.ScaleAxes(2.0, 3.0, 4.0);
  transformation->PushCumulativeMatrix(scaled);
  transformation->GetCurrentScale(scale);
  EXPECT_DOUBLE_EQ(scale[0], 2.0);
  EXPECT_DOUBLE_EQ(scale[1], 3.0);
  EXPECT_DOUBLE_EQ(scale[2], 4.0);
  ZRVQVisitorTransfo alone;
  alone.GetCurrentScale(scale);
  EXPECT_EQ(scale[1], 1.0);
}

}  // namespace
