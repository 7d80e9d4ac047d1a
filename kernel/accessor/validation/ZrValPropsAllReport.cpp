/*
 * Writes the validation report as text in two layouts: semicolon-separated category lists and a
 * padded PART_LEVEL table. For the lists, Init puts the column headers into each category's own
 * stream, the record Print methods produce the matching cells, and ZrValPropsAllReport::Print
 * sends out the categories that have lines. The table is written by ZrPartValProps::Print through
 * PartTable, which takes its verdicts from the error lists a previous comparison left in the
 * records. Header writers and cell writers are separate, so a column changed in one has to be
 * changed in the other.
 */
#include "accessor/validation/ZrValPropsAllReport.h"

#include <iomanip>

#include "accessor/validation/ZrGeomValProps.h"
#include "accessor/validation/ZrPMIValProps.h"
#include "accessor/validation/ZrPartValProps.h"
#include "accessor/validation/ZrViewValProps.h"

namespace {

constexpr const char* kSeparator = "====================================";

bool KindIn(uint32_t kind, std::initializer_list<uint32_t> kinds) {
  for (uint32_t k : kinds)
    if (k == kind) return true;
  return false;
}

// One column of a header: name, suffix and the separator.
void Column(std::ostream& out, const char* name, const char* suffix, const char* separator) {
  out << name << suffix << separator;
}

// Formats in a local stream, so the precision and the fixed flag never leak into the caller's
// stream. 1234.5 gives "1234.50".
std::string Fixed(double value) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(2) << value;
  return text.str();
}

// ---- the PART_LEVEL table ---------------------------------------------------

void Cell(std::ostream& out, const std::string& text) { out << std::left << std::setw(30) << text; }

// Only an exact zero becomes "NA"; 0.001 is still a value and shows as "0.00".
std::string RealCell(double value) { return value == 0.0 ? "NA" : Fixed(value); }
std::string CountCell(uint32_t value) { return value == 0 ? "NA" : std::to_string(value); }

// A null record has no errors, so the row is then reported as passed.
bool InErrors(const ZrValProps* record, ETypeErrorValProps code) {
  if (record == nullptr) return false;
  for (uint32_t i = 0; i < record->m_aErrors.GetCount(); ++i)
    if (record->m_aErrors[i] == code) return true;
  return false;
}

// Writes table rows for one sub-record. It holds a reference to the stream and a plain pointer to
// the judged record, so both must outlive it. The judged record is the one operator== was called
// on, because the comparison leaves its errors there.
class PartTable {
 public:
  PartTable(std::ostream& out, bool twoColumns, const ZrValProps* judged)
      : m_out(out), m_bTwo(twoColumns), m_pJudged(judged) {}

  void Row(const char* label, const std::string& first, const std::string& second, ETypeErrorValProps code) {
    Cell(m_out, label);
    Cell(m_out, first);
    if (m_bTwo) {
      Cell(m_out, second);
      // "OK" means that the code is not among the errors. A property that was not compared, for
      // instance because its read value is absent, therefore shows "OK" as well.
      Cell(m_out, InErrors(m_pJudged, code) ? "KO" : "OK");
    }
    m_out << std::endl;
  }

  void PointRows(const std::string& label, const ZrValPoint& first, const ZrValPoint& second,
                 ETypeErrorValProps code) {
    // An absent first point collapses to a single row without axis prefix or status, instead of
    // three rows.
    if (!first) {
      Cell(m_out, label);
      Cell(m_out, "NA");
      if (m_bTwo) Cell(m_out, "NA");
      m_out << std::endl;
      return;
    }
    static constexpr const char* kAxes[3] = {"X_", "Y_", "Z_"};
    // The three axes share one code, so they show the same status: CENTROID(mm) becomes
    // X_CENTROID(mm), Y_CENTROID(mm) and Z_CENTROID(mm), all "OK" or all "KO". A missing second
    // point gives "NA" in its column only.
    for (int k = 0; k < 3; ++k)
      Row((kAxes[k] + label).c_str(), Fixed((*first)[k]), second ? Fixed((*second)[k]) : "NA", code);
  }

 private:
  std::ostream& m_out;
  bool m_bTwo;
  const ZrValProps* m_pJudged;
};

// The box stores its minimum corner first: corner 0 takes elements 0 to 2, corner 1 takes elements
// 3 to 5.
ZrValPoint Corner(const std::optional<std::array<double, 6>>& box, int corner) {
  if (!box) return std::nullopt;
  return std::array<double, 3>{(*box)[3 * corner], (*box)[3 * corner + 1], (*box)[3 * corner + 2]};
}

}  // namespace

// ---- cells ------------------------------------------------------------------

namespace ZrValPropsCells {

void PrintStatus(std::ostream& out, uint16_t status) {
  if (status == 1)
    out << "OK";
  else if (status == 0)
    out << "FAIL";
  else if (status == kValPropsNotEvaluated)
    out << "NA";
  // Written for an unknown status too, so the cell stays empty but the columns after it do not
  // shift.
  out << ";";
}

// ID 3, passed, name A gives "3;OK;A;". A failure reads "KO" here but "FAIL" in PrintStatus.
void PrintPrefix(std::ostream& out, uint32_t id, bool passed, const std::string& name) {
  out << id << ";" << (passed ? "OK;" : "KO;") << name << ";";
}

void PrintCount(std::ostream& out, uint32_t value) {
  if (value == 0)
    out << "NA;";
  else
    out << value << ";";
}

void PrintReal(std::ostream& out, double value) {
  if (value == 0.0)
    out << "NA;";
  else
    out << Fixed(value) << ";";
}

// An absent point still fills three cells, which keeps the rest of the line under its headers.
// Unlike in PrintReal, a coordinate of 0 is a real position and is printed.
void PrintPoint(std::ostream& out, const ZrValPoint& point) {
  for (int k = 0; k < 3; ++k) {
    if (point)
      out << Fixed((*point)[k]) << ";";
    else
      out << "NA;";
  }
}

void PrintBox(std::ostream& out, const std::optional<std::array<double, 6>>& box) {
  for (int k = 0; k < 6; ++k) {
    if (box)
      out << Fixed((*box)[k]) << ";";
    else
      out << "NA;";
  }
}

// No line end after "NAME;": the caller continues the same line with its column names.
void WriteListHeader(std::ostream& out, const std::string& category) {
  out << kSeparator << std::endl << category << "_LIST" << std::endl << "ID;VALID_ST;NAME;";
}

void WriteValidColumn(std::ostream& out) { out << "VALID" << ";"; }

}  // namespace ZrValPropsCells

// ---- record lines -----------------------------------------------------------

void ZrGeomValProps::Print(uint32_t kind, uint32_t id, const std::string& name, bool passed,
                           std::ostream& out) const {
  using namespace ZrValPropsCells;
  // ID 0 leaves out the prefix, so the cells can continue a line already begun, such as computed
  // values after read ones.
  if (id != 0) PrintPrefix(out, id, passed, name);
  if (kind == kValPropsSolid) PrintReal(out, m_dVolume);
  if (KindIn(kind, {kValPropsSolid, kValPropsTessellatedSolid})) {
    // The wetted area takes precedence; the surface area is printed only when the wetted one is
    // exactly 0.
    PrintReal(out, m_dWettedArea != 0.0 ? m_dWettedArea : m_dSurfaceArea);
    PrintPoint(out, m_oCentreOfGravity.m_oPoint);
  }
  if (KindIn(kind, {kValPropsSurface, kValPropsTessellatedSurface})) {
    PrintReal(out, GetIndependentSurfaceArea());
    PrintPoint(out, m_oIndependentSurfaceCentroid.m_oPoint);
  }
  if (KindIn(kind, {kValPropsCurve, kValPropsTessellatedCurve})) {
    PrintReal(out, GetIndependentCurveLength());
    PrintPoint(out, m_oIndependentCurveCentroid.m_oPoint);
  }
  if (kind == kValPropsPoint) {
    PrintCount(out, m_uiIndependentPoints);
    PrintPoint(out, m_oIndependentPointsCentre);
  }
  if (kind == kValPropsPointSet) PrintPoint(out, m_oPointSetCentre);
  // From here on the order matters as much as above: facet or segment count first, then the box,
  // as in WriteReportHeader. A tessellated solid gives area, three coordinates, one count and six
  // box cells, 11 in all.
  if (KindIn(kind, {kValPropsTessellatedSolid, kValPropsTessellatedSurface})) PrintCount(out, m_uiFacets);
  if (kind == kValPropsTessellatedCurve) PrintCount(out, m_uiSegments);
  PrintBox(out, m_oBox);
}

// Must list its columns in the order in which Print writes the cells for the same kind. With
// prefix it starts a new list; without it the names are added to the current line, which is how
// computed columns follow read ones.
void ZrGeomValProps::WriteReportHeader(uint32_t kind, const std::string& category, std::ostream& out, bool computed,
                                       bool prefix) {
  if (prefix) ZrValPropsCells::WriteListHeader(out, category);
  const char* s = computed ? "_COMP" : "_READ";
  const auto columns = [&](std::initializer_list<const char*> names) {
    // These names end in "; " with a blank, VOLUME in ";" alone. A solid's read header thus begins
    // "VOLUME_READ;AREA_READ; XC_READ; ".
    for (const char* name : names) Column(out, name, s, "; ");
  };
  if (kind == kValPropsSolid) Column(out, "VOLUME", s, ";");
  if (KindIn(kind, {kValPropsSolid, kValPropsTessellatedSolid})) columns({"AREA", "XC", "YC", "ZC"});
  if (KindIn(kind, {kValPropsSurface, kValPropsTessellatedSurface}))
    columns({"SURFACEAREA", "SURFACE_XC", "SURFACE_YC", "SURFACE_ZC"});
  if (KindIn(kind, {kValPropsCurve, kValPropsTessellatedCurve}))
    columns({"CURVELENGTH", "CURVE_XC", "CURVE_YC", "CURVE_ZC"});
  if (kind == kValPropsPoint) columns({"NB_POINTS", "POINT_XC", "POINT_YC", "POINT_ZC"});
  if (kind == kValPropsPointSet) columns({"POINTSET_XC", "POINTSET_YC", "POINTSET_ZC"});
  if (KindIn(kind, {kValPropsTessellatedSolid, kValPropsTessellatedSurface})) columns({"NB_FAC"});
  if (kind == kValPropsTessellatedCurve) columns({"NB_SEG"});
  columns({"BB_MIN_X", "BB_MIN_Y", "BB_MIN_Z", "BB_MAX_X", "BB_MAX_Y", "BB_MAX_Z"});
}

// Fills 12 cells, one for each name in WriteReportHeader below. Both centres take three cells even
// when absent.
void ZrPMIValProps::Print(uint32_t id, const std::string& name, bool passed, std::ostream& out) const {
  using namespace ZrValPropsCells;
  if (id != 0) PrintPrefix(out, id, passed, name);
  PrintCount(out, m_uiTriangleCount);
  PrintReal(out, m_dDrawnArea);
  PrintPoint(out, m_oAreaCentre);
  PrintCount(out, m_uiSegmentCount);
  PrintReal(out, m_dDrawnLength);
  PrintPoint(out, m_oLineCentre);
  PrintReal(out, m_dLinkedArea);
  PrintReal(out, m_dLinkedLength);
}

void ZrPMIValProps::WriteReportHeader(const std::string& category, std::ostream& out, bool computed, bool prefix) {
  if (prefix) ZrValPropsCells::WriteListHeader(out, category);
  const char* s = computed ? "_COMP" : "_READ";
  for (const char* name : {"NB_FACET", "AREA", "SURFACE_XC", "SURFACE_YC", "SURFACE_ZC", "NB_SEG", "LENGTH",
                           "CURVE_XC", "CURVE_YC", "CURVE_ZC", "AFFECTEDAREA", "AFFECTEDLENGTH"})
    Column(out, name, s, ";");
}

// The line carries the annotation count only; the number of views appears in the PART_LEVEL table.
void ZrViewValProps::Print(uint32_t id, const std::string& name, bool passed, std::ostream& out) const {
  if (id != 0) ZrValPropsCells::PrintPrefix(out, id, passed, name);
  ZrValPropsCells::PrintCount(out, m_uiAnnotations);
}

void ZrViewValProps::WriteReportHeader(const std::string& category, std::ostream& out, bool computed, bool prefix) {
  if (prefix) ZrValPropsCells::WriteListHeader(out, category);
  Column(out, "NB_ANNOTATIONS", computed ? "_COMP" : "_READ", ";");
}

// Expects this to be the read record, already compared with other, when both columns are wanted,
// since the status comes from this record's sub-records. PMI and attribute sub-records have no
// rows here.
void ZrPartValProps::Print(const ZrPartValProps& other, std::ostream& out) const {
  // One switch for the whole table: if other has just a view, the layout has two value columns and
  // this record's geometry block is skipped rather than printed without a counterpart.
  const bool two = other.m_pGeom != nullptr || other.m_pView != nullptr;
  out << kSeparator << std::endl << "PART_LEVEL" << std::endl << std::endl;
  Cell(out, " ");
  if (two) {
    Cell(out, "READ");
    Cell(out, "COMPUTED");
    Cell(out, "STATUS");
    out << std::endl << std::endl;
  } else {
    Cell(out, "COMPUTED");
    out << std::endl;
  }
  if (m_pGeom && (other.m_pGeom || !two)) {
    const ZrGeomValProps& a = *m_pGeom;
    // The empty substitute is used only when two is false. Its values are then formatted but never
    // written, because Row drops the second column.
    const ZrGeomValProps b = other.m_pGeom ? *other.m_pGeom : ZrGeomValProps(m_dScale);
    PartTable table(out, two, m_pGeom.get());
    table.Row("VOLUME(mm3)", RealCell(a.m_dVolume), RealCell(b.m_dVolume), kValPropVolume);
    // Takes m_dSurfaceArea directly, without the preference for the wetted area that the record
    // line applies.
    table.Row("AREA(mm2)", RealCell(a.m_dSurfaceArea), RealCell(b.m_dSurfaceArea), kValPropSurfaceArea);
    table.PointRows("CENTROID(mm)", a.m_oCentreOfGravity.m_oPoint, b.m_oCentreOfGravity.m_oPoint, kValPropCentroid);
    table.Row("NUMBER_OF_FACET", CountCell(a.m_uiFacets), CountCell(b.m_uiFacets), kValPropNumberOfFacets);
    table.Row("SURFACE_AREA(mm2)", RealCell(a.GetIndependentSurfaceArea()), RealCell(b.GetIndependentSurfaceArea()),
              kValPropIndependentSurfaceArea);
    table.PointRows("SURFACE_CENTROID(mm)", a.m_oIndependentSurfaceCentroid.m_oPoint,
                    b.m_oIndependentSurfaceCentroid.m_oPoint, kValPropIndependentSurfaceCentroid);
    table.Row("CURVE_LENGTH(mm)", RealCell(a.GetIndependentCurveLength()), RealCell(b.GetIndependentCurveLength()),
              kValPropIndependentCurveLength);
    table.PointRows("CURVE_CENTROID(mm)", a.m_oIndependentCurveCentroid.m_oPoint,
                    b.m_oIndependentCurveCentroid.m_oPoint, kValPropIndependentCurveCentroid);
    table.Row("NUMBER_OF_SEGMENT", CountCell(a.m_uiSegments), CountCell(b.m_uiSegments), kValPropNumberOfSegments);
    table.Row("NUMBER_OF_POINT", CountCell(a.m_uiIndependentPoints), CountCell(b.m_uiIndependentPoints),
              kValPropNumberOfIndependentPoints);
    table.PointRows("POINT_CENTROID(mm)", a.m_oIndependentPointsCentre, b.m_oIndependentPointsCentre,
                    kValPropIndependentPointCentroid);
    // Both corners are judged by the one bounding box code, so their six rows carry the same
    // status. Without a read box a single "NA" row stands for them.
    if (a.m_oBox) {
      table.PointRows("MIN_BOUNDING_BOX(mm)", Corner(a.m_oBox, 0), Corner(b.m_oBox, 0), kValPropBoundingBox);
      table.PointRows("MAX_BOUNDING_BOX(mm)", Corner(a.m_oBox, 1), Corner(b.m_oBox, 1), kValPropBoundingBox);
    } else {
      table.PointRows("BOUNDING_BOX(mm)", std::nullopt, std::nullopt, kValPropBoundingBox);
    }
  }
  if (m_pView && (other.m_pView || !two)) {
    const ZrViewValProps b = other.m_pView ? *other.m_pView : ZrViewValProps(m_dScale);
    PartTable table(out, two, m_pView.get());
    table.Row("NUMBER_OF_ANNOTATIONS", CountCell(m_pView->m_uiAnnotations), CountCell(b.m_uiAnnotations),
              kValPropNumberOfAnnotations);
    table.Row("NUMBER_OF_VIEW", CountCell(m_pView->m_uiViews), CountCell(b.m_uiViews), kValPropNumberOfViews);
  }
}

// ---- the categories of an occurrence ---------------------------------------

void ZrValPropsAllReport::Init(bool computeOnly) {
  // Indexed by ECategory, so the rows must keep that enum's order. The numbers are
  // EValPropsGeometryKind values, with 0 for categories that hold no geometry.
  static constexpr struct {
    const char* m_pName;
    uint32_t m_uiKind;
  } kCategories[kCategoryCount] = {
      {"SOLID", 1}, {"TESSELLATED_SOLID", 2}, {"SURFACE", 3}, {"TESSELLATED_SURFACE", 4},
      {"CURVE", 5}, {"TESSELLATED_CURVE", 6}, {"POINT", 7},   {"POINTSET", 8},
      {"ANNOTATION", 0}, {"VIEW", 0},         {"ASSEMBLY", 0}, {"ATTRIBUTE", 0},
  };
  for (uint32_t i = 0; i < kCategoryCount; ++i) {
    Category& c = m_aCategories[i];
    c.m_sName = kCategories[i].m_pName;
    c.m_uiKind = kCategories[i].m_uiKind;
    c.m_uiLineCount = 0;
    c.m_oText.str("");
    // kPoint is the last geometric category to get a header; kPointSet comes right after it and
    // falls through to the continue below.
    if (i <= kPoint) {
      if (!computeOnly) ZrGeomValProps::WriteReportHeader(c.m_uiKind, c.m_sName, c.m_oText, false, true);
      // The list prefix must appear once per header line. The read header carries it when there is
      // one; otherwise computeOnly is true and the computed header writes it.
      ZrGeomValProps::WriteReportHeader(c.m_uiKind, c.m_sName, c.m_oText, true, computeOnly);
    } else if (i == kAnnotation) {
      if (!computeOnly) ZrPMIValProps::WriteReportHeader(c.m_sName, c.m_oText, false, true);
      ZrPMIValProps::WriteReportHeader(c.m_sName, c.m_oText, true, computeOnly);
    } else if (i == kView) {
      if (!computeOnly) ZrViewValProps::WriteReportHeader(c.m_sName, c.m_oText, false, true);
      ZrViewValProps::WriteReportHeader(c.m_sName, c.m_oText, true, computeOnly);
    } else {
      // Skips the line end as well, so the text of these categories stays completely empty.
      continue;
    }
    // Ends the header line, so that the first data line starts on its own.
    c.m_oText << std::endl;
  }
}

void ZrValPropsAllReport::Print(std::ostream& out) const {
  for (uint32_t i = 0; i < kCategoryCount; ++i) {
    if (i == kPointSet || i == kAssembly) continue;
    // The count decides, not the text, which already contains a header after Init. Code that
    // appends a data line has to raise m_uiLineCount, or the category is left out.
    if (m_aCategories[i].m_uiLineCount != 0) out << m_aCategories[i].m_oText.str();
  }
}
