/*
 * Looks up named drafting-standard values and turns the lengths among them into drawing lengths.
 * SetDraftingStandard stores the Dimension standard as m_pParameterSource, and the getters search
 * it on each call through GetRawParameter or GetStandardInt. Some getters fall back to an
 * m_dStandard field and then to a built-in default. Scaling happens on reading, so a changed
 * scale, symbol factor, text factor or unit factor shows in the next call that uses it.
 */
#include "markup/QmMarkupTessParam.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "normes/QmStandardAttrib.h"

QmMarkupTessParam::~QmMarkupTessParam() = default;

namespace {

// Zero counts as given, so a stored 0 suppresses a default such as 1.2; NaN, infinities and the
// initial -1.0 of the fields do not.
bool IsGiven(double value) { return std::isfinite(value) && value >= 0.0; }

// The type comparison is what makes the callers' static_cast valid, so it must stay ahead of them.
// An attribute with the right name but another type id is treated as absent.
const QmStandardAttrib* FindOfKind(const QmStandard* source, const char* name, uint32_t typeId) {
  if (source == nullptr || name == nullptr) return nullptr;
  const QmStandardAttrib* attribute = source->FindAttribute(QmString(name));
  return attribute != nullptr && attribute->GetType() == typeId ? attribute : nullptr;
}

double NamedValue(const QmStandard* definition, const char* name) {
  double value = std::numeric_limits<double>::quiet_NaN();
  const QmStandardAttrib* attribute =
      FindOfKind(definition, name, qm::ident::TypeOf<qm::ident::QmStandardAttribDouble>());
  if (attribute != nullptr) value = static_cast<const QmStandardAttribDouble*>(attribute)->m_dValue;
  return value;
}

}  // namespace

double QmMarkupTessParam::GetEffectiveUnitFactor() const {
  if (!std::isfinite(m_dUnitFactor) || m_dUnitFactor == 0.0) return 1.0;
  return m_dUnitFactor;
}

double QmMarkupTessParam::ScaleStandardLength(double value) const {
  // With value 4, symbol factor 2, scale 3 and unit factor 12 the result is 4 x 2 x 3 / 12 = 2.
  return value * m_dSymbolFactor * m_dScale / GetEffectiveUnitFactor();
}

double QmMarkupTessParam::GetFlippedOverrun() const {
  double v = 0.0;
  // A value found in the source is taken as it is; IsGiven screens only the fallback field, so a
  // negative number from the source stays negative.
  if (GetRawParameter("FlippedOverrun", v)) return ScaleStandardLength(v);
  return IsGiven(m_dStandardFlippedOverrun) ? ScaleStandardLength(m_dStandardFlippedOverrun) : 0.0;
}

double QmMarkupTessParam::GetSymbolZoneDim() const {
  double v = 0.0;
  if (GetRawParameter("SymbolZoneDim", v)) return ScaleStandardLength(v);
  // The default is scaled like a standard's value: with symbol factor 2, scale 5 and unit factor
  // 10, 1.2 gives 1.2 x 2 x 5 / 10 = 1.2.
  return ScaleStandardLength(IsGiven(m_dStandardSymbolZoneDim) ? m_dStandardSymbolZoneDim : 1.2);
}

double QmMarkupTessParam::GetSymbolZoneSpace() const {
  double v = 0.0;
  if (GetRawParameter("SymbolZoneSpace", v)) return ScaleStandardLength(v);
  return ScaleStandardLength(IsGiven(m_dStandardSymbolZoneSpace) ? m_dStandardSymbolZoneSpace : 0.9);
}

double QmMarkupTessParam::GetSymbolZoneExtRadius() const {
  double v = 0.0;
  if (GetRawParameter("SymbolZoneExtRadius", v)) return ScaleStandardLength(v);
  return ScaleStandardLength(IsGiven(m_dStandardSymbolZoneExtRadius) ? m_dStandardSymbolZoneExtRadius : 2.1);
}

double QmMarkupTessParam::GetLeaderGap() const {
  double v = 0.0;
  // The gap follows the text factor, not the symbol factor, so ScaleStandardLength cannot be used
  // here.
  if (GetRawParameter("TXTLeaderGap", v)) return v * m_dTextFactor * m_dScale / GetEffectiveUnitFactor();
  if (!IsGiven(m_dStandardLeaderGap)) return 0.0;
  return m_dStandardLeaderGap * m_dTextFactor * m_dScale / GetEffectiveUnitFactor();
}

bool QmMarkupTessParam::GetStandardAnchorLeaderMode(int32_t& value) const {
  if (GetStandardInt("TXTModeAnchorLeader", value)) return true;
  // A negative mode means not given; value then keeps what the caller put in it.
  if (m_iStandardAnchorLeaderMode < 0) return false;
  value = m_iStandardAnchorLeaderMode;
  return true;
}

// ---- the drafting standard ----------------------------------------------------------

int32_t QmMarkupTessParam::SetDraftingStandard(const QmNorme* set) {
  if (set == nullptr) return -1;
  m_pDraftingStandard = const_cast<QmNorme*>(set);
  if (const QmStandard* frames = set->FindStandard(QmString("FramesDefinition"))) {
    // The cap keeps each index within what SetFrameDefinition accepts; with 300 children, those
    // from index 255 on are skipped.
    const std::size_t n = std::min<std::size_t>(frames->m_apChildren.size(), kMaxFrameDefinitions);
    for (std::size_t i = 0; i < n; ++i) SetFrameDefinition(static_cast<uint32_t>(i), frames->m_apChildren[i].Get());
  }
  if (QmStandard* dimension = set->FindStandard(QmString("Dimension"))) m_pParameterSource = dimension;
  return 0;
}

void QmMarkupTessParam::SetFrameDefinition(uint32_t index, const QmStandard* definition) {
  if (index >= kMaxFrameDefinitions) return;
  // Growing fills skipped positions with all-NaN definitions: index 4 on an empty vector makes
  // five entries. It must come before the reference below is taken, since resizing can move the
  // elements.
  if (m_aFrameDefinitions.size() <= index) m_aFrameDefinitions.resize(index + 1);
  QmMarkupFrameDefinition& d = m_aFrameDefinitions[index];
  d = QmMarkupFrameDefinition();
  d.m_dLength = NamedValue(definition, "Length");
  d.m_dHeight = NamedValue(definition, "Height");
  d.m_dRadius = NamedValue(definition, "Radius");
  d.m_dOffset = NamedValue(definition, "Offset");
}

bool QmMarkupTessParam::GetRawParameter(const char* name, double& value) const {
  const QmStandardAttrib* attribute =
      FindOfKind(m_pParameterSource.Get(), name, qm::ident::TypeOf<qm::ident::QmStandardAttribDouble>());
  if (attribute == nullptr) return false;
  value = static_cast<const QmStandardAttribDouble*>(attribute)->m_dValue;
  return true;
}

bool QmMarkupTessParam::GetStandardInt(const char* name, int32_t& value) const {
  const QmStandardAttrib* attribute =
      FindOfKind(m_pParameterSource.Get(), name, qm::ident::TypeOf<qm::ident::QmStandardAttribInt>());
  if (attribute == nullptr) return false;
  value = static_cast<const QmStandardAttribInt*>(attribute)->m_iValue;
  return true;
}

bool QmMarkupTessParam::GetStandardBool(const char* name, bool& flag) const {
  int32_t value = 0;
  if (!GetStandardInt(name, value)) return false;
  // The return value tells whether the parameter exists and flag tells what it says: a stored 1
  // returns true with flag false.
  flag = value == 2;
  return true;
}

namespace {

// The default counts only when the parameter is missing. ShowReverse defaults to true, yet a
// stored 0 or 1 turns it off.
bool BoolOr(const QmMarkupTessParam& p, const char* name, bool absent) {
  bool flag = absent;
  return p.GetStandardBool(name, flag) ? flag : absent;
}

}  // namespace

bool QmMarkupTessParam::GetClosedAngleSecondPart() const { return BoolOr(*this, "ClosedAngleSecondPart", false); }
bool QmMarkupTessParam::GetShowReverse() const { return BoolOr(*this, "ShowReverse", true); }
bool QmMarkupTessParam::GetSideBySideTolSwapped() const { return BoolOr(*this, "SideBySideTolSwapped", false); }

int32_t QmMarkupTessParam::GetTXTGDTModeForSymbol() const {
  int32_t value = 0;
  // A stored 0 and a missing parameter look the same to the caller.
  return GetStandardInt("TXTGDTModeForSymbol", value) ? value : 0;
}

double QmMarkupTessParam::GetDiameterExtLength(bool& found) const {
  double v = 0.0;
  // The found flag lets the caller tell a stored length of 0 from a missing one, as both return
  // 0.0.
  found = GetRawParameter("DiameterExtLength", v);
  return found ? ScaleStandardLength(v) : 0.0;
}

double QmMarkupTessParam::GetRadiusExtLength(bool& found) const {
  double v = 0.0;
  found = GetRawParameter("RadiusExtLength", v);
  return found ? ScaleStandardLengthNoUnit(v) : 0.0;
}

double QmMarkupTessParam::GetReverseLimit() const {
  double v = 0.0;
  // The model scale is left out: value 6 with symbol factor 2 and unit factor 4 gives 3 at any
  // scale.
  return GetRawParameter("ReverseLimit", v) ? ScaleStandardLengthNoScale(v) : 0.0;
}

double QmMarkupTessParam::GetReverseLimitWithText() const {
  double v = 0.0;
  return GetRawParameter("ReverseLimitWithText", v) ? ScaleStandardLengthNoScale(v) : 0.0;
}

double QmMarkupTessParam::GetDualSideSeparatorHeight() const {
  double v = 0.0;
  return GetRawParameter("DUASideSepHeight", v) ? ScaleStandardLength(v) : 0.0;
}

double QmMarkupTessParam::GetASTXDist(bool before) const {
  double v = 0.0;
  return GetRawParameter(before ? "ASTBeforeXDist" : "ASTAfterXDist", v) ? ScaleStandardLength(v) : 0.0;
}

double QmMarkupTessParam::GetSymbolZoneScale(bool& found) const {
  double v = 0.0;
  found = GetRawParameter("SymbolZoneScale", v);
  return found ? v : 0.0;
}

double QmMarkupTessParam::GetTXTDatumScaleForFrame(bool& found) const {
  double v = 0.0;
  found = GetRawParameter("TXTDatumScaleForFrame", v);
  return found ? v : 0.0;
}

double QmMarkupTessParam::GetTextGap(bool frame) const {
  double v = 0.0;
  // A missing FrameGap leaves v at 0 and falls through to TextGap; for plain text the frame name
  // is not looked up at all.
  if (frame && GetRawParameter("FrameGap", v)) return ScaleStandardLengthNoUnit(v);
  return GetRawParameter("TextGap", v) ? ScaleStandardLengthNoUnit(v) : 0.0;
}

double QmMarkupTessParam::GetUnderlineTail() const {
  double v = 0.0;
  return GetRawParameter("UnderlineTail", v) ? ScaleStandardLength(v) : 0.0;
}

void QmMarkupTessParam::MapByStandard(double point[3]) const {
  const QmMatrix* m = GetStandardTransformation();
  if (m == nullptr) return;
  // The result goes to a separate vector, and point is overwritten only once all three coordinates
  // are computed.
  QmgVector3d out;
  m->TransformPoint(QmgVector3d(point[0], point[1], point[2]), out);
  point[0] = out.m_dX;
  point[1] = out.m_dY;
  point[2] = out.m_dZ;
}
