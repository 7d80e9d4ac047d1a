/*
 * Keeps the table of 16 validation properties in step with two constant tables: one fills the
 * entries at construction, the other gives the order and names for printing. Both address an entry
 * by its position, as do the setters, so the position is the identity of a property. The walk
 * keeps its place in m_iCursor between calls, which makes it one shared walk per table object.
 */
#include "readers/QmValidationPropertyTable.h"

#include <iomanip>
#include <string>

namespace {

// Start values of one entry; the row's position in kRows is the index that the setters and the
// printed rows use.
struct PropertyRow {
  const char16_t* label;
  const char16_t* key;
  uint8_t category;
  bool percentage;
};

// Reordering rows here means changing the indices in kGeometry, kAnnotation and kAssembly too. A
// row too many would not compile, but a row too few would leave a null label and key at the end.
constexpr PropertyRow kRows[QmValidationPropertyTable::kCount] = {
    {u"Volume", u"GEOMPercentVolume", 0, true},
    {u"Surface Area", u"GEOMPercentSurfaceArea", 0, true},
    {u"Centroid", u"GEOMDeviationCentroid", 0, false},
    {u"Independent Surface Area", u"GEOMPercentIndependentSurfaceArea", 0, true},
    {u"Independent Surface Centroid", u"GEOMDeviationIndependentSurfaceCentroid", 0, false},
    {u"Independent Curve Length", u"GEOMPercentIndependentCurveLength", 0, true},
    {u"Independent Curve Centroid", u"GEOMDeviationIndependentCurveCentroid", 0, false},
    {u"Point Set Centroid", u"GEOMDeviationPointSetCentroid", 0, false},
    {u"Bounding Box", u"GEOMDeviationBoundingBox", 0, false},
    {u"Curve Length", u"PMIPercentCurveLength", 1, true},
    {u"Curve Centroid", u"PMIDeviationCurveCentroid", 1, false},
    {u"Surface Area", u"PMIPercentSurfaceArea", 1, true},
    {u"Surface Centroid", u"PMIDeviationSurfaceCentroid", 1, false},
    {u"Affected Area", u"PMIPercentAffectedArea", 1, true},
    {u"Afected Length", u"PMIPercentAffectedCurveLength", 1, true},
    {u"Notional Solid Centroid", u"ASMDeviationNotionalSolidsCentroid", 2, false},
};

// The printed name is separate from the entry's label, so a label changed through SetProperty does
// not change the written table.
struct PrintedRow {
  const char* name;
  int index;
};

struct PrintedGroup {
  const char* title;
  const PrintedRow* rows;
  int count;
};

// Printed order differs from table order: percentages come first, then the lengths. CENTROID(mm)
// is printed fifth but reads entry 2.
constexpr PrintedRow kGeometry[] = {
    {"VOLUME(%)", 0},
    {"SURFACE_AREA(%)", 1},
    {"INDEPENDENT_SURFACE_AREA(%)", 3},
    {"INDEPENDENT_CURVE_LENGTH(%)", 5},
    {"CENTROID(mm)", 2},
    {"INDEPENDENT_SURFACE_CENTROID(mm)", 4},
    {"INDEPENDENT_CURVE_CENTROID(mm)", 6},
    {"POINT_SET_CENTROID(mm)", 7},
    {"BOUNDINGBOX(mm)", 8},
};
constexpr PrintedRow kAnnotation[] = {
    {"AFFECTED_AREA(%)", 13}, {"AFFECTED_CURVE_LENGTH(%)", 14}, {"CURVE_LENGTH(%)", 9},
    {"AREA(%)", 11},          {"CURVE_CENTROID(mm)", 10},       {"SURFACE_CENTROID(mm)", 12},
};
constexpr PrintedRow kAssembly[] = {{"NOTIONAL_SOLIDS_CENTROID(mm)", 15}};
// The counts are written by hand and must equal the array lengths; 9 + 6 + 1 covers the 16 entries
// once each.
constexpr PrintedGroup kGroups[] = {
    {"Geometry", kGeometry, 9},
    {"Annotation", kAnnotation, 6},
    {"Assembly", kAssembly, 1},
};

double DefaultTolerance(bool percentage) { return percentage ? 0.5 : 0.1; }

}  // namespace

QmValidationPropertyTable::QmValidationPropertyTable() {
  for (int i = 0; i < kCount; ++i) {
    QmValidationProperty& e = m_aEntries[i];
    e.m_oLabel = QmString(kRows[i].label);
    e.m_oText = QmString(u"");
    e.m_oKey = QmString(kRows[i].key);
    e.m_ucCategory = kRows[i].category;
    e.m_bPercentage = kRows[i].percentage;
    e.m_dTolerance = DefaultTolerance(kRows[i].percentage);
  }
}

// An index out of range is ignored without a sign to the caller. A null key leaves the earlier key
// in place, whereas a null text replaces the earlier text.
void QmValidationPropertyTable::SetProperty(int index, const QmString& label, const QmString* text,
                                            const QmString* key, uint8_t category, bool percentage) {
  if (index < 0 || index >= kCount) return;
  QmValidationProperty& e = m_aEntries[index];
  e.m_oLabel = label;
  if (text != nullptr) {
    e.m_oText = *text;
  } else {
    // A percentage labelled "Volume" gets the text "Volume (%)"; a null label counts as empty.
    std::u16string made = label.IsNull() ? std::u16string() : std::u16string(label.GetText());
    if (percentage) made += u" (%)";
    e.m_oText = QmString(made.c_str());
  }
  if (key != nullptr) e.m_oKey = *key;
  e.m_ucCategory = category;
  e.m_bPercentage = percentage;
  // Any tolerance set before is lost here, so SetValidationTolerance has to come after SetProperty
  // for the same index.
  e.m_dTolerance = DefaultTolerance(percentage);
}

bool QmValidationPropertyTable::GetNextValidationProperty(QmString& label, QmString& text, double& tolerance,
                                                          bool& percentage, uint8_t& category, bool restart,
                                                          QmString* key) {
  if (restart) m_iCursor = 0;
  // The outputs stay untouched on this path. Since the last entry also answers false, the result
  // alone does not tell the two cases apart.
  if (m_iCursor < 0 || m_iCursor >= kCount) return false;
  const QmValidationProperty& e = m_aEntries[m_iCursor];
  label = e.m_oLabel;
  text = e.m_oText;
  tolerance = e.m_dTolerance;
  percentage = e.m_bPercentage;
  category = e.m_ucCategory;
  if (key != nullptr) *key = e.m_oKey;
  ++m_iCursor;
  return m_iCursor < kCount;
}

bool QmValidationPropertyTable::SetValidationTolerance(int index, double value) {
  if (index < 0 || index >= kCount) return false;
  m_aEntries[index].m_dTolerance = value;
  return true;
}

void QmValidationPropertyTable::WriteValidationTolerances(std::ostream& out) const {
  // std::left stays set on the stream after use, so the caller's flags are put back at the end;
  // setw lasts for one output only and needs no restoring.
  const std::ios_base::fmtflags saved = out.flags();
  for (const PrintedGroup& group : kGroups) {
    out << "   " << group.title << std::endl;
    for (int i = 0; i < group.count; ++i) {
      out << "      " << std::left << std::setw(40) << group.rows[i].name << " : " << std::setw(30)
          << m_aEntries[group.rows[i].index].m_dTolerance << std::endl;
    }
  }
  out.flags(saved);
}
