#include "accessor/validation/ZrValPropsStoredForm.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

#include "accessor/validation/ZrAsmValProps.h"
#include "accessor/validation/ZrAttributeValProps.h"
#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrPMIValProps.h"
#include "accessor/validation/ZrPartValProps.h"
#include "accessor/validation/ZrViewValProps.h"
#include "base/TPrintFunctions.h"
#include "core/QmCstPtr.h"
#include "core/QmModellerAttribute.h"
#include "core/QmModellerAttributeFunctions.h"
#include "core/QmSingleModellerAttribute.h"
#include "markup/QmMarkup.h"
#include "product/QmKernelStart.h"
#include "product/QmProductOccurrence.h"
#include "representation/QmBrepModel.h"
#include "view/QmView.h"

namespace {

std::vector<std::string> g_warnings;

int CaptureWarning(const char16_t*, const char16_t* format, ...) {
  va_list args;
  va_start(args, format);
  const char16_t* title = va_arg(args, const char16_t*);
  va_end(args);
  std::string narrow;
  for (const char16_t* p = title; p != nullptr && *p != 0; ++p) narrow += static_cast<char>(*p);
  std::string f;
  for (const char16_t* p = format; *p != 0; ++p) f += static_cast<char>(*p);
  g_warnings.push_back(f.substr(0, f.find('=')) + narrow);
  return 0;
}

struct Entry {
  const char* m_pTitle;
  int32_t m_iType;
  double m_dValue;
};

void Store(QmPRCAllBase* entity, const char16_t* title, const std::vector<Entry>& entries) {
  QmModellerAttribute attribute;
  attribute.SetTitle(QmString(title));
  for (const Entry& e : entries) {
    if (e.m_iType == kQmAttributeInteger)
      attribute.AddInteger(static_cast<int32_t>(e.m_dValue));
    else if (e.m_iType == kQmAttributeString)
      attribute.AddString("text");
    else if (e.m_iType == kQmAttributeTime)
      attribute.AddTime(7);
    else
      attribute.AddReal(e.m_dValue);
    attribute.GetValue(attribute.GetValueCount() - 1).SetTitle(QmString(e.m_pTitle));
  }
  ASSERT_EQ(AddModellerAttribute(entity, attribute), 0u);
}

uint32_t EntryCount(const QmPRCAllBase* entity, const char16_t* title) {
  const QmModellerAttribute* a = FindValidationAttribute(entity, title);
  return a == nullptr ? 0 : a->GetValueCount();
}

class ValidationStoredForm : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(StartKernel(0, nullptr), 0u);
    m_saved = g_PrintFunctions;
    g_PrintFunctions.m_warning = CaptureWarning;
    g_warnings.clear();
  }
  void TearDown() override {
    g_PrintFunctions = m_saved;
    StopKernel();
  }
  TPrintFunctions m_saved;
};

TEST_F(ValidationStoredForm, GeometricRecordWrittenAndReadBackWhole) {
  QmCstPtr<QmBrepModel> item(new QmBrepModel);
  ZrGeomValProps written;
  written.m_dVolume = 8.0;
  written.m_dSurfaceArea = 24.0;
  written.m_oIndependentSurfaceCentroid = {std::array<double, 3>{1, 2, 3}, 6.0};
  written.m_oIndependentCurveCentroid = {std::array<double, 3>{0, 0, 0}, 12.5};
  written.m_oCentreOfGravity.m_oPoint = std::array<double, 3>{1, 1, 1};
  written.m_oPointSetCentre = std::array<double, 3>{4, 5, 6};
  written.m_oIndependentPointsCentre = std::array<double, 3>{-1, 0, 1};
  written.m_oBox = std::array<double, 6>{0, 0, 0, 2, 2, 2};
  written.m_uiIndependentPoints = 3;
  written.m_dWettedArea = 5.0;  // neither wetted area nor the counts are stored
  written.m_uiFacets = 12;
  ASSERT_TRUE(written.WriteToEntity(item.Get()));
  EXPECT_TRUE(ZrGeomValProps::HasAttributes(item.Get()));

  ZrGeomValProps read;
  ASSERT_TRUE(read.ReadFromAttributes(item.Get()));
  EXPECT_TRUE(g_warnings.empty());
  EXPECT_DOUBLE_EQ(read.m_dVolume, 8.0);
  EXPECT_DOUBLE_EQ(read.m_dSurfaceArea, 24.0);
  EXPECT_DOUBLE_EQ(read.GetIndependentSurfaceArea(), 6.0);
  EXPECT_DOUBLE_EQ(read.GetIndependentCurveLength(), 12.5);
  EXPECT_EQ(read.m_oIndependentSurfaceCentroid.m_oPoint, written.m_oIndependentSurfaceCentroid.m_oPoint);
  EXPECT_EQ(read.m_oIndependentCurveCentroid.m_oPoint, written.m_oIndependentCurveCentroid.m_oPoint);
  EXPECT_EQ(read.m_oCentreOfGravity.m_oPoint, written.m_oCentreOfGravity.m_oPoint);
  EXPECT_EQ(read.m_oPointSetCentre, written.m_oPointSetCentre);
  EXPECT_EQ(read.m_oIndependentPointsCentre, written.m_oIndependentPointsCentre);
  EXPECT_EQ(read.m_oBox, written.m_oBox);
  EXPECT_EQ(read.m_uiIndependentPoints, 3u);
  EXPECT_DOUBLE_EQ(read.m_dWettedArea, 0.0);
  EXPECT_EQ(read.m_uiFacets, 0u);

  // A second write replaces every earlier entry; zero scalars are skipped.
  ZrGeomValProps second;
  second.m_dSurfaceArea = 3.0;
  ASSERT_TRUE(second.WriteToEntity(item.Get()));
  EXPECT_EQ(EntryCount(item.Get(), kGeometricValidationTitle), 1u);
  ZrGeomValProps again;
  ASSERT_TRUE(again.ReadFromAttributes(item.Get()));
  EXPECT_DOUBLE_EQ(again.m_dVolume, 0.0);
  EXPECT_FALSE(again.m_oBox);
}

TEST_F(ValidationStoredForm, GeometricEntryTitles) {
  struct Case {
    std::vector<Entry> entries;
    double volume, area;
    bool box;
    std::vector<std::string> warnings;
  } cases[] = {
      {{{"AREA", kQmAttributeReal, 2.0}}, 0, 2.0, false, {}},
      {{{"aReA", kQmAttributeReal, 3.0}}, 0, 3.0, false, {}},
      {{{"areas", kQmAttributeReal, 3.0}}, 0, 0, false, {"Unknown geometric validation property areas"}},
      {{{"volume of the solid", kQmAttributeReal, 7.0}}, 7.0, 0, false, {}},
      {{{"number of facets", kQmAttributeString, 0}}, 0, 0, false, {"Unknown geometric validation property number of facets"}},
      {{{"bounding box_X", kQmAttributeReal, 1}, {"bounding box_Y", kQmAttributeReal, 1}}, 0, 0, false, {}},
      {{{"bounding box_X", kQmAttributeReal, 1}, {"bounding box_Y", kQmAttributeReal, 1},
        {"bounding box_Z", kQmAttributeReal, 1}, {"bounding box_X", kQmAttributeReal, 2},
        {"bounding box_Y", kQmAttributeReal, 2}, {"bounding box_Z", kQmAttributeReal, 2}},
       0, 0, true, {}},
  };
  for (const Case& c : cases) {
    g_warnings.clear();
    QmCstPtr<QmBrepModel> item(new QmBrepModel);
    Store(item.Get(), u"Geometric Validation Property", c.entries);
    ZrGeomValProps read;
    ASSERT_TRUE(read.ReadFromAttributes(item.Get()));
    EXPECT_DOUBLE_EQ(read.m_dVolume, c.volume);
    EXPECT_DOUBLE_EQ(read.m_dSurfaceArea, c.area);
    EXPECT_EQ(read.m_oBox.has_value(), c.box);
    if (c.box) {
      EXPECT_EQ(*read.m_oBox, (std::array<double, 6>{1, 1, 1, 2, 2, 2}));
    }
    EXPECT_EQ(g_warnings, c.warnings);
  }
  // The tessellated attribute is read when there is no geometric one.
  QmCstPtr<QmBrepModel> item(new QmBrepModel);
  Store(item.Get(), kTessellatedValidationTitle, {{"number of facets", kQmAttributeInteger, 20}});
  ZrGeomValProps read;
  ASSERT_TRUE(read.ReadFromAttributes(item.Get()));
  EXPECT_EQ(read.m_uiFacets, 20u);
  QmCstPtr<QmBrepModel> bare(new QmBrepModel);
  EXPECT_FALSE(read.ReadFromAttributes(bare.Get()));
  EXPECT_FALSE(read.ReadFromAttributes(nullptr));
}

TEST_F(ValidationStoredForm, PMIRecordsRoundTripInBothForms) {
  for (bool tessellated : {true, false}) {
    QmCstPtr<QmMarkup> markup(new QmMarkup);
    ZrPMIValProps written(1.0, tessellated);
    written.m_dLinkedArea = 1.5;
    written.m_dLinkedLength = 2.5;
    written.m_dDrawnLength = 3.5;
    written.m_dDrawnArea = 4.5;
    written.m_uiSegmentCount = 6;
    written.m_uiTriangleCount = 7;
    written.m_oLineCentre = std::array<double, 3>{1, 0, 0};
    written.m_oAreaCentre = std::array<double, 3>{0, 1, 0};
    ASSERT_TRUE(written.WriteToEntity(markup.Get()));
    ZrPMIValProps read(1.0, tessellated);
    ASSERT_TRUE(read.ReadFromAttributes(markup.Get()));
    EXPECT_TRUE(g_warnings.empty());
    EXPECT_DOUBLE_EQ(read.m_dLinkedArea, 1.5);
    EXPECT_DOUBLE_EQ(read.m_dLinkedLength, 2.5);
    EXPECT_DOUBLE_EQ(read.m_dDrawnLength, 3.5);
    EXPECT_EQ(read.m_uiSegmentCount, 6u);
    EXPECT_EQ(read.m_uiTriangleCount, 7u);
    EXPECT_EQ(read.m_oLineCentre, written.m_oLineCentre);
    // The polyline form stores no surface values.
    EXPECT_DOUBLE_EQ(read.m_dDrawnArea, tessellated ? 4.5 : 0.0);
    EXPECT_EQ(read.m_oAreaCentre.has_value(), tessellated);
  }
}

TEST_F(ValidationStoredForm, WritersRefuseOtherEntities) {
  QmCstPtr<QmMarkup> markup(new QmMarkup);
  QmCstPtr<QmBrepModel> item(new QmBrepModel);
  ZrGeomValProps g;
  g.m_dVolume = 1.0;
  ZrPMIValProps p;
  p.m_dLinkedArea = 1.0;
  ZrViewValProps v;
  v.m_uiViews = 1;
  EXPECT_FALSE(g.WriteToEntity(markup.Get()));
  EXPECT_FALSE(p.WriteToEntity(item.Get()));
  EXPECT_FALSE(v.WriteToEntity(item.Get()));
  EXPECT_FALSE(g.WriteToEntity(nullptr));
  EXPECT_EQ(markup->FindAttributes(), nullptr);
  EXPECT_EQ(item->FindAttributes(), nullptr);
  QmCstPtr<QmView> view(new QmView);
  EXPECT_TRUE(v.WriteToEntity(view.Get()));
  ZrViewValProps back;
  EXPECT_TRUE(back.ReadFromAttributes(view.Get()));
  EXPECT_EQ(back.m_uiViews, 1u);
}

TEST_F(ValidationStoredForm, PartRecordOnAnOccurrence) {
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  ZrPartValProps part(1.0, QmString(u"Part"));
  part.GetGeomRecord(true)->m_dVolume = 10.0;
  part.GetPMIRecord(true)->m_dLinkedArea = 2.0;
  part.GetAttributeRecord(true)->Count(kValPropTextUserAttributes) = 3;  // never written
  EXPECT_TRUE(part.WriteToEntity(occurrence.Get()));
  EXPECT_EQ(FindValidationAttribute(occurrence.Get(), kAttributeValidationTitle), nullptr);

  ZrValProps::SetTolerances(nullptr);
  ValidationThresholds table;
  ZrValProps::SetTolerances(&table);
  ZrPartValProps read(1.0, QmString());
  EXPECT_TRUE(read.ReadFromAttributes(occurrence.Get()));
  ASSERT_NE(read.GetGeomRecord(), nullptr);
  EXPECT_DOUBLE_EQ(read.GetGeomRecord()->m_dVolume, 10.0);
  ASSERT_NE(read.GetPMIRecord(), nullptr);
  EXPECT_DOUBLE_EQ(read.GetPMIRecord()->m_dLinkedArea, 2.0);
  EXPECT_EQ(read.GetViewRecord(), nullptr);  // nothing stored for the views
  EXPECT_EQ(read.GetAttributeRecord(), nullptr);

  // With a view sub-record the shared attribute keeps only the view counts.
  part.GetViewRecord(true)->m_uiAnnotations = 4;
  EXPECT_TRUE(part.WriteToEntity(occurrence.Get()));
  ZrPartValProps again(1.0, QmString());
  EXPECT_TRUE(again.ReadFromAttributes(occurrence.Get()));
  EXPECT_EQ(again.GetPMIRecord(), nullptr);
  ASSERT_NE(again.GetViewRecord(), nullptr);
  EXPECT_EQ(again.GetViewRecord()->m_uiAnnotations, 4u);
  ZrValProps::SetTolerances(nullptr);

  QmCstPtr<QmProductOccurrence> bare(new QmProductOccurrence);
  EXPECT_FALSE(again.ReadFromAttributes(bare.Get()));
}

TEST_F(ValidationStoredForm, AttributeAssemblyAndRemoval) {
  QmCstPtr<QmProductOccurrence> occurrence(new QmProductOccurrence);
  Store(occurrence.Get(), kAttributeValidationTitle,
        {{"text user attributes", kQmAttributeInteger, 2}, {"Face User Attributes", kQmAttributeInteger, 5},
         {"colour user attributes", kQmAttributeInteger, 1}});
  Store(occurrence.Get(), kAssemblyValidationTitle,
        {{"number of children", kQmAttributeInteger, 3}, {"centre point_X", kQmAttributeReal, 1.0},
         {"centre point_Z", kQmAttributeReal, 2.0}, {"notional solids", kQmAttributeReal, 9.0}});
  Store(occurrence.Get(), kGeometricValidationTitle, {{"volume", kQmAttributeReal, 1.0}});
  Store(occurrence.Get(), kPMIValidationTitle, {{"affected area", kQmAttributeReal, 1.0}});
  ZrAttributeValProps attributes;
  ASSERT_TRUE(attributes.ReadFromAttributes(occurrence.Get()));
  EXPECT_EQ(attributes.Count(kValPropTextUserAttributes), 2u);
  EXPECT_EQ(attributes.Count(kValPropFaceUserAttributes), 5u);
  EXPECT_EQ(g_warnings, std::vector<std::string>{"Unknown attribute validation property colour user attributes"});
  ZrAsmValProps assembly;
  ASSERT_TRUE(assembly.ReadFromAttributes(occurrence.Get()));
  EXPECT_EQ(assembly.m_uiChildren, 3u);
  EXPECT_EQ(assembly.m_oCentre, (std::array<double, 3>{1, 0, 2}));

  AddValidationReportAttribute(occurrence.Get(), "Volume/", true);
  AddValidationReportAttribute(occurrence.Get(), "Area/", true);
  AddValidationReportAttribute(occurrence.Get(), "Volume/", false);
  const QmModellerAttribute* report = FindValidationAttribute(occurrence.Get(), kReportValidationTitle);
  ASSERT_NE(report, nullptr);
  ASSERT_EQ(report->GetValueCount(), 2u);
  EXPECT_STREQ(report->GetValue(0).GetString(), "Volume/Area/");
  EXPECT_STREQ(report->GetValue(1).GetString(), "Volume/");

  // The part record removes its four titles; assembly and report stay. A
  // second removal changes nothing.
  for (int pass = 0; pass < 2; ++pass) {
    ZrPartValProps::RemoveAttributes(occurrence.Get());
    EXPECT_EQ(FindValidationAttribute(occurrence.Get(), kGeometricValidationTitle), nullptr);
    EXPECT_EQ(FindValidationAttribute(occurrence.Get(), kPMIValidationTitle), nullptr);
    EXPECT_EQ(FindValidationAttribute(occurrence.Get(), kAttributeValidationTitle), nullptr);
    EXPECT_NE(FindValidationAttribute(occurrence.Get(), kAssemblyValidationTitle), nullptr);
    EXPECT_NE(FindValidationAttribute(occurrence.Get(), kReportValidationTitle), nullptr);
  }
}

TEST(ValidationPointComponents, AxisBySuffixAnywhereInTheTitle) {
  ZrValPoint p;
  EXPECT_FALSE(SetPointComponent("centre_X point", 1.0, p));
  EXPECT_FALSE(SetPointComponent("centre point_Y", 2.0, p));
  EXPECT_TRUE(SetPointComponent("centre point_Z", 3.0, p));
  EXPECT_FALSE(SetPointComponent("centre point", 4.0, p));
  EXPECT_EQ(p, (std::array<double, 3>{1, 2, 3}));
}

}  // namespace
