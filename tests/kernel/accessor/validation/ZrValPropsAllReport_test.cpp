#include "accessor/validation/ZrValPropsAllReport.h"

#include <gtest/gtest.h>

#include <iomanip>
#include <sstream>
#include <string>

#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrPMIValProps.h"
#include "accessor/validation/ZrPartValProps.h"
#include "accessor/validation/ZrViewValProps.h"

namespace {

std::string Line(const ZrGeomValProps& read, const ZrGeomValProps& computed, uint32_t kind, uint32_t id,
                 bool passed, const std::string& name) {
  std::ostringstream out;
  read.Print(kind, id, name, passed, out);
  computed.Print(kind, 0, name, passed, out);
  return out.str();
}

TEST(ValidationReportText, SolidLineReadThenComputed) {
  ZrGeomValProps read, computed;
  read.m_dVolume = 10.0;
  read.m_dSurfaceArea = 6.0;
  read.m_oCentreOfGravity.m_oPoint = std::array<double, 3>{0.5, 0, 0.5};
  read.m_oBox = std::array<double, 6>{0, 0, 0, 1, 1, 1};
  computed.m_dVolume = 9.5;
  computed.m_dWettedArea = 2.5;  // the wetted area wins over the surface area
  EXPECT_EQ(Line(read, computed, kValPropsSolid, 1, false, "B"),
            "1;KO;B;10.00;6.00;0.50;0.00;0.50;0.00;0.00;0.00;1.00;1.00;1.00;"
            "9.50;2.50;NA;NA;NA;NA;NA;NA;NA;NA;NA;");
  EXPECT_EQ(Line(read, read, kValPropsSolid, 3, true, "").substr(0, 11), "3;OK;;10.00");
}

TEST(ValidationReportText, CellsOfEachGeometryKind) {
  ZrGeomValProps g;
  g.m_oIndependentSurfaceCentroid = {std::array<double, 3>{1, 2, 3}, 4.0};
  g.m_oIndependentCurveCentroid = {std::array<double, 3>{0, 0, 1}, 7.0};
  g.m_uiFacets = 12;
  g.m_uiSegments = 5;
  g.m_uiIndependentPoints = 2;
  g.m_oPointSetCentre = std::array<double, 3>{9, 9, 9};
  struct Case {
    uint32_t kind;
    const char* expected;
  } cases[] = {
      {kValPropsTessellatedSolid, "NA;NA;NA;NA;12;"},
      {kValPropsSurface, "4.00;1.00;2.00;3.00;"},
      {kValPropsTessellatedSurface, "4.00;1.00;2.00;3.00;12;"},
      {kValPropsTessellatedCurve, "7.00;0.00;0.00;1.00;5;"},
      {kValPropsPoint, "2;NA;NA;NA;"},
      {kValPropsPointSet, "9.00;9.00;9.00;"},
  };
  const std::string noBox = "NA;NA;NA;NA;NA;NA;";
  for (const Case& c : cases) {
    std::ostringstream out;
    g.Print(c.kind, 0, "x", true, out);
    EXPECT_EQ(out.str(), c.expected + noBox) << c.kind;
  }
}

TEST(ValidationReportText, CategoryHeadersAndOrder) {
  ZrValPropsAllReport report;
  report.Init(false);
  const std::string solid = report.m_aCategories[ZrValPropsAllReport::kSolid].m_oText.str();
  EXPECT_EQ(solid.rfind("====================================\nSOLID_LIST\nID;VALID_ST;NAME;VOLUME_READ;AREA_READ; "
                        "XC_READ; YC_READ; ZC_READ; BB_MIN_X_READ; ",
                        0),
            0u);
  EXPECT_NE(solid.find("BB_MAX_Z_READ; VOLUME_COMP;AREA_COMP; "), std::string::npos);
  EXPECT_EQ(solid.substr(solid.size() - 16), "BB_MAX_Z_COMP; \n");
  const std::string curve = report.m_aCategories[ZrValPropsAllReport::kTessellatedCurve].m_oText.str();
  EXPECT_NE(curve.find("CURVE_ZC_READ; NB_SEG_READ; BB_MIN_X_READ"), std::string::npos);
  const std::string pmi = report.m_aCategories[ZrValPropsAllReport::kAnnotation].m_oText.str();
  EXPECT_NE(pmi.find("ANNOTATION_LIST\nID;VALID_ST;NAME;NB_FACET_READ;AREA_READ;"), std::string::npos);
  EXPECT_NE(pmi.find("AFFECTEDLENGTH_READ;NB_FACET_COMP;"), std::string::npos);
  EXPECT_EQ(report.m_aCategories[ZrValPropsAllReport::kView].m_oText.str(),
            "====================================\nVIEW_LIST\nID;VALID_ST;NAME;NB_ANNOTATIONS_READ;"
            "NB_ANNOTATIONS_COMP;\n");
  EXPECT_EQ(report.m_aCategories[ZrValPropsAllReport::kPointSet].m_oText.str(), "");
  EXPECT_EQ(report.m_aCategories[ZrValPropsAllReport::kAttribute].m_oText.str(), "");

  // Only categories with lines are printed.
  std::ostringstream none;
  report.Print(none);
  EXPECT_EQ(none.str(), "");
  report.m_aCategories[ZrValPropsAllReport::kView].m_uiLineCount = 1;
  report.m_aCategories[ZrValPropsAllReport::kView].m_oText << "1;OK;v;2;2;\n";
  report.m_aCategories[ZrValPropsAllReport::kPointSet].m_uiLineCount = 1;
  std::ostringstream some;
  report.Print(some);
  EXPECT_EQ(some.str(), report.m_aCategories[ZrValPropsAllReport::kView].m_oText.str());

  ZrValPropsAllReport compute;
  compute.Init(true);
  EXPECT_EQ(compute.m_aCategories[ZrValPropsAllReport::kView].m_oText.str(),
            "====================================\nVIEW_LIST\nID;VALID_ST;NAME;NB_ANNOTATIONS_COMP;\n");
}

TEST(ValidationReportText, AnnotationAndViewLines) {
  ZrPMIValProps p;
  p.m_uiTriangleCount = 4;
  p.m_dDrawnArea = 1.5;
  p.m_oLineCentre = std::array<double, 3>{1, 2, 3};
  p.m_dLinkedLength = 8.0;
  std::ostringstream out;
  p.Print(2, "Dim", true, out);
  EXPECT_EQ(out.str(), "2;OK;Dim;4;1.50;NA;NA;NA;NA;NA;1.00;2.00;3.00;NA;8.00;");
  ZrViewValProps v;
  v.m_uiAnnotations = 3;
  std::ostringstream view;
  v.Print(0, "", false, view);
  EXPECT_EQ(view.str(), "3;");
}

TEST(ValidationReportText, StatusAndValidCells) {
  std::ostringstream out;
  for (uint16_t s : {uint16_t{1}, uint16_t{0}, kValPropsNotEvaluated, uint16_t{7}}) ZrValPropsCells::PrintStatus(out, s);
  ZrValPropsCells::WriteValidColumn(out);
  EXPECT_EQ(out.str(), "OK;FAIL;NA;;VALID;");
}

TEST(ValidationReportText, PartLevelTable) {
  ZrPartValProps read(1.0, QmString(u"P")), computed(1.0, QmString(u"P"));
  read.GetGeomRecord(true)->m_dVolume = 8.0;
  read.GetGeomRecord(false)->m_oCentreOfGravity.m_oPoint = std::array<double, 3>{0, 0, 0};
  read.GetGeomRecord(false)->m_aErrors.Append(kValPropVolume);
  computed.GetGeomRecord(true)->m_dVolume = 9.0;
  computed.GetGeomRecord(false)->m_uiFacets = 5;
  std::ostringstream out;
  read.Print(computed, out);
  const std::string text = out.str();
  auto row = [](std::initializer_list<const char*> cells) {
    std::ostringstream r;
    for (const char* c : cells) r << std::left << std::setw(30) << c;
    r << "\n";
    return r.str();
  };
  EXPECT_EQ(text.rfind("====================================\nPART_LEVEL\n\n" +
                           row({" ", "READ", "COMPUTED", "STATUS"}) + "\n" + row({"VOLUME(mm3)", "8.00", "9.00", "KO"}) +
                           row({"AREA(mm2)", "NA", "NA", "OK"}) + row({"X_CENTROID(mm)", "0.00", "NA", "OK"}),
                       0),
            0u)
      << text;
  EXPECT_NE(text.find(row({"NUMBER_OF_FACET", "NA", "5", "OK"})), std::string::npos);
  EXPECT_NE(text.find(row({"SURFACE_CENTROID(mm)", "NA", "NA"})), std::string::npos);
  EXPECT_NE(text.find(row({"BOUNDING_BOX(mm)", "NA", "NA"})), std::string::npos);
  EXPECT_EQ(text.find("NUMBER_OF_ANNOTATIONS"), std::string::npos);

  // Against a record with neither a geometric nor a view sub-record: the
  // single-column form.
  std::ostringstream single;
  read.GetGeomRecord(false)->m_oBox = std::array<double, 6>{0, 0, 0, 1, 2, 3};
  read.GetViewRecord(true)->m_uiAnnotations = 2;
  read.Print(ZrPartValProps(), single);
  const std::string s = single.str();
  EXPECT_NE(s.find("PART_LEVEL\n\n" + row({" ", "COMPUTED"}) + row({"VOLUME(mm3)", "8.00"})), std::string::npos) << s;
  EXPECT_NE(s.find(row({"Z_MAX_BOUNDING_BOX(mm)", "3.00"})), std::string::npos);
  EXPECT_NE(s.find(row({"NUMBER_OF_ANNOTATIONS", "2"}) + row({"NUMBER_OF_VIEW", "NA"})), std::string::npos);
}

}  // namespace
