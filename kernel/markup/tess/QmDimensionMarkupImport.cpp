/*
 * Turns a dimension markup into the values and the plane geometry of a dimension item. The item's
 * family is found by dynamic cast: QmKRiCADDimension is the first family, QmKRiDimensionCV5 the
 * second. The values are created first, then the item's exact class selects a layout. The layouts
 * share one QmKRiDimLayoutData: they read the line settings, change its ends, angles and flags
 * step by step and finish with ApplyDimLineSettings, so the order of the steps matters. Datum
 * markups take a separate path that writes its points straight into the item.
 */
#include "markup/tess/QmDimensionMarkupImport.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "core/QmAdditionalDataLookup.h"
#include "markup/QmDimLine.h"
#include "markup/QmDimValue.h"
#include "markup/QmKRiCADDimension.h"
#include "markup/QmKRiDimensionCV5.h"
#include "markup/QmLeaderSymbol.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupNumberText.h"
#include "markup/QmMarkupPosition.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmKRiPlacement.h"
#include "markup/tess/QmValueFormatting.h"
#include "markup/tess/QmValueText.h"
#include "markup/tess/QmKRiDimLayoutData.h"
#include "markup/tess/QmMarkupGeometryHelpers.h"
#include "markup/tess/QmMarkupLayoutHelpers.h"
#include "markup/tess/QmPlaneVectorOps.h"
#include "qmkgeom/QmgAdditionalDataBaseTypes.h"
#include "qmkgeom/QmgCurve.h"
#include "representation/QmCurve.h"
#include "transformation/QmMatrix.h"

namespace {

using qm::plane::Add;
using qm::plane::Length;
using qm::plane::Mul;
using qm::plane::Sub;
using qm::plane::Dot;
using qm::plane::Mid;

using Layout = QmDimensionMarkupImport::Layout;
constexpr double kPi = 3.14159265358979323846;

double AngleRadians(const QmgVector2d& v) { return GetAngle2dDegrees(v) * kPi / 180.0; }
// Taken by value because Normalize2d works in place and the caller's vector must stay as it is.
QmgVector2d Unit(QmgVector2d v) {
  Normalize2d(v);
  return v;
}

// The text position is kept in m_adSymbolSize, whatever that name suggests. A later call replaces
// an earlier one, which the layouts use to overwrite a first position once a leader is known.
void SetTextPosition(QmDimensionLineParts& item, const QmgVector2d& p) {
  item.m_adSymbolSize[0] = p.m_dX;
  item.m_adSymbolSize[1] = p.m_dY;
}

// The index is not checked here. Callers establish the point count first, through BothEndsCounted
// or a loop up to m_iPointCount.
QmgVector2d P(const QmKRiDimLineEnd& end, int32_t i) { return end.m_aPoints[static_cast<uint32_t>(i)]; }

// ---- values -------------------------------------------------------------------------

// The value's number as text through its value format; the unit factor
// of the display unit is handed back.
QmStringWithFont FormatValue(double x, const QmDimValue& value, const QmMarkupTessParam& parameters,
                             double& factor) {
  QmStringWithFont text;
  FormatDimensionValue(x, value, 0, false, text, factor, parameters);
  return text;
}

// A null first text becomes an empty one before anything is appended, and an empty second text
// appends nothing. Both arguments are taken as plain strings, so whatever else a QmStringWithFont
// holds does not reach the result.
QmStringWithFont Concat(const QmString& a, const QmString& b) {
  QmString s(a);
  if (s.GetText() == nullptr) s = QmString(u"");
  if (b.GetLength() > 0) s.ConcatInPlace(b.GetLength(), b.GetText());
  return QmStringWithFont(s, QmString(u""));
}

// The after text: the markup's suffix before a plain after text; an RTF
// after text stays whole unless there is a suffix, which then stands alone.
QmStringWithFont ComposeAfter(const QmMarkupDimension& markup, const QmDimValue& value) {
  const QmStringWithFont& after = value.m_asTexts[1];
  if (!after.IsRtf()) return Concat(markup.m_sSuffix, after);
  if (markup.m_sSuffix.GetLength() == 0) return after;
  return QmStringWithFont(markup.m_sSuffix, QmString(u""));
}

// The frame and score extents of the values and the symbol mode from the
// markup's two symbols; whether the first symbol applies.
struct SymbolPlacement {
  // A frame of -1 and a score of 0 mean that the markup's symbols set nothing for that value.
  int8_t mainFrame = -1;
  uint8_t mainScore = 0;
  int8_t dualFrame = -1;
  uint8_t dualScore = 0;
  uint32_t mode = 0;
};
// The second entry of each triple selects the target: 0 the main value, 1 the dual value. For the
// first triple any other number means both; for the second triple just 2 does, and other numbers
// set nothing. A first triple of (3, 1) with a non-zero mode gives dualFrame 3 and leaves
// mainFrame at -1. Value kind 6 forces mode 5 and applies the first triple even when its own mode
// is 0. The result says nothing about the second triple.
bool GetDimensionSymbolPlacement(const QmMarkupDimension& m, SymbolPlacement& out) {
  out.mode = m.m_uiFirstTripleValue;
  const bool kind6 = m.m_uiValueKind == 6;
  if (kind6) out.mode = 5;
  bool applied = false;
  // Keeps the low byte and reads it as signed, so 0x00FF becomes -1, the same number as no frame.
  const auto code = [](uint16_t c) { return static_cast<int8_t>(static_cast<uint8_t>(c & 0xFFu)); };
  if (kind6 || out.mode != 0) {
    const uint16_t c = m.m_ausFirstTriple[0];
    switch (m.m_ausFirstTriple[1]) {
      case 0: out.mainFrame = code(c); break;
      case 1: out.dualFrame = code(c); break;
      default: out.mainFrame = out.dualFrame = code(c); break;
    }
    applied = true;
  }
  if (m.m_uiSecondTripleValue != 0) {
    const auto c = static_cast<uint8_t>(m.m_ausSecondTriple[0]);
    switch (m.m_ausSecondTriple[1]) {
      case 0: out.mainScore = c; break;
      case 1: out.dualScore = c; break;
      case 2: out.mainScore = out.dualScore = c; break;
      default: break;
    }
  }
  return applied;
}

// Hands the item's dimension type and frame type down to the value, so StartValues must have set
// them and CreateValue must have made the value; without a value nothing happens. Bit 2 of the
// value flag becomes the alignment with the side texts.
template <class Item>
void SetValueSettings(Item& item, const QmDimValue& part, bool main) {
  auto& value = main ? item.m_pValue : item.m_pDualValue;
  if (!value) return;
  value->m_uiDimensionType = item.m_uiDimensionType;
  value->m_uiFrameType = item.m_uiFrameType;
  value->m_bAlignWithSideTexts = (part.m_ucValueFlag & 2u) != 0 ? 1 : 0;
}

// A unit factor, 1 when it is (nearly) 0.
double UnitFactorOrOne(double f) { return std::fabs(f) < 1e-12 || !std::isfinite(f) ? 1.0 : f; }

// The item's scale from the display unit of its main value.
template <class Item>
void SetScaleFromUnit(Item& item, double factor, const QmMarkupTessParam& parameters) {
  // A zero or non-finite factor leaves the item's scale as it was. A display factor of 25.4 with a
  // layout unit factor of 1 gives a scale of 25.4.
  if (std::fabs(factor) >= 1e-12 && std::isfinite(factor))
    item.SetScale(factor / QmKRiDimLayoutData::LayoutUnitFactor(parameters));
}

// A value's number (its text's when the value says so, else the
// measured value), its text through the value format with the display
// unit's factor (the main value's unit gives the item its scale) and its
// tolerance texts, limits or not.
struct ValueParts {
  double number = 0.0;
  double factor = 1.0;
  QmStringWithFont text;
  QmToleranceTexts tolerance;
  bool limits = false;
};

template <class Item>
ValueParts FormatValueParts(Item& item, const QmMarkupDimension& m, const QmDimValue& v, bool main,
                            const QmMarkupTessParam& parameters) {
  ValueParts out;
  out.number = v.m_iValueCode == 1 ? ReadValueTextNumber(v.m_sMainText) : m.m_dDimensionReal;
  out.text = FormatValue(out.number, v, parameters, out.factor);
  // A dual value may be in another unit, so its factor must not replace the scale set by the main
  // value.
  if (main) SetScaleFromUnit(item, out.factor, parameters);
  // Exactly 1 means limits; any other result is shown as a number with its tolerance.
  out.limits = FormatToleranceValues(parameters, out.number, v, out.tolerance) == 1;
  return out;
}

// The value's text as the item shows it. Limits show no number: the
// second family's main value keeps the prefix alone, any other value
// nothing. Otherwise a plain text takes a plus sign in a cumulated
// second-family value when the standard asks for it, and the main value's
// the prefix. The main value's text is also the item's.
template <class Item>
QmStringWithFont ComposeValueText(Item& item, const QmMarkupDimension& m, const QmDimValue& v, bool main,
                                  const ValueParts& parts, const QmMarkupTessParam& parameters) {
  constexpr bool cv5 = std::is_same_v<Item, QmKRiDimensionCV5>;
  QmStringWithFont text = parts.text;
  if (parts.limits) {
    if (!cv5 || !main) return QmStringWithFont(QmString(u""), QmString(u""));
    text = QmStringWithFont(m.m_sPrefix.GetText() != nullptr ? m.m_sPrefix : QmString(u""), QmString(u""));
  } else {
    // A plain sign or prefix in front of RTF would break its markup, so such a text goes back
    // unchanged. This return also bypasses SetText below.
    if (text.IsRtf()) return text;
    int32_t signDisplay = 0;
    // The sign goes on before the prefix, which therefore ends up outermost: "12.5" becomes
    // "+12.5" and with the prefix "R" then "R+12.5". The test relies on the dimension type that
    // StartValues copied to the item.
    if (cv5 && item.m_uiDimensionType == 18 && v.m_iValueCode != 2 &&
        parameters.GetStandardInt("CUMLSignDisplay", signDisplay) && signDisplay == 3)
      text = Concat(QmString(u"+"), text);
    if (!main) return text;
    text = Concat(m.m_sPrefix, text);
  }
  item.SetText(text);
  return text;
}

// A value of the item from a value part: its text, frame and score
// extents, deviations in the display unit, tolerance and side texts; the
// second family's also the "x" and number of a nested value, whose unit
// factor then converts the deviations.
template <class Item>
void MakeValue(Item& item, const QmMarkupDimension& m, const QmDimValue& v, bool main, const SymbolPlacement& s,
               const QmMarkupTessParam& parameters) {
  const ValueParts parts = FormatValueParts(item, m, v, main, parameters);
  const QmStringWithFont text = ComposeValueText(item, m, v, main, parts, parameters);
  const QmToleranceTexts& t = parts.tolerance;
  const int8_t frame = main ? s.mainFrame : s.dualFrame;
  const uint8_t score = main ? s.mainScore : s.dualScore;
  // The markup's suffix belongs to the main value alone; a dual value keeps its own after text.
  const QmStringWithFont after = main ? ComposeAfter(m, v) : v.m_asTexts[1];
  // A copy, because formatting a nested value below overwrites it with that value's unit factor.
  // The deviations are divided by the result: with a factor of 25.4 a deviation of 0.254 is passed
  // on as 0.01.
  double factor = parts.factor;
  // The two families' CreateValue take different parameters (the second has an extra text and one
  // more number), so the branch must be chosen at compile time.
  if constexpr (std::is_same_v<Item, QmKRiDimensionCV5>) {
    QmStringWithFont extra(QmString(u""), QmString(u""));
    if (const QmDimValue* sub = v.m_pNestedValue.Get())
      extra = Concat(QmString(u"x"), FormatValue(ReadValueTextNumber(sub->m_sMainText, false), *sub, parameters, factor));
    const double f = UnitFactorOrOne(factor);
    item.CreateValue(t.m_bSymmetric, t.m_dFactor, text, frame, score, 0, t.m_dUpperDeviation / f,
                     t.m_dLowerDeviation / f, t.m_cOpening, t.m_cClosing, t.m_sUpper, t.m_sLower, v.m_asTexts[0],
                     after, v.m_asTexts[2], v.m_asTexts[3], extra, main ? 1 : 0);
  } else {
    const double f = UnitFactorOrOne(factor);
    item.CreateValue(t.m_bSymmetric, t.m_dFactor, text, frame, score, t.m_dUpperDeviation / f,
                     t.m_dLowerDeviation / f, t.m_cOpening, t.m_cClosing, t.m_sUpper, t.m_sLower, v.m_asTexts[0],
                     after, v.m_asTexts[2], v.m_asTexts[3], main ? 1 : 0);
  }
  // Comes after CreateValue, because it writes into the value object made there.
  SetValueSettings(item, v, main);
}

// Must run before MakeValue. The dimension type decides on the plus sign, both types are copied
// into the values, the symbol placement supplies their frames and scores, and the dual value mode
// decides whether a dual value is made at all.
template <class Item>
void StartValues(Item& item, const QmMarkupDimension& m, SymbolPlacement& s) {
  item.m_uiDimensionType = m.m_uiDimensionType;
  bool after = false;
  item.m_usSymbol = static_cast<uint16_t>(GetValueSymbolCodePoint(static_cast<int32_t>(m.m_uiCodeA), after));
  item.m_bSymbolAfterValue = after ? 1 : 0;
  item.m_uiMarkupMode = m.GetBehaviourBits5To6();
  // When the first symbol does not apply, the markup byte and the frame type keep what the item
  // already had.
  if (GetDimensionSymbolPlacement(m, s)) {
    item.SetMarkupByte(1);
    item.m_uiFrameType = MapFrameCode(static_cast<int32_t>(s.mode));
  }
  item.m_uiDualValueMode = m.m_uiCodeD;
}

// ---- layouts --------------------------------------------------------------------------

bool BothEndsCounted(const QmKRiDimLayoutData& d) { return d.m_sEnd1.m_iPointCount > 0 && d.m_sEnd2.m_iPointCount > 0; }

// The line angle and the angle offset turned for swapped ends and
// extension lines on the right.
void SetLineAngles(QmKRiDimLayoutData& d) {
  // Both turns can apply, one after the other: an offset of pi/3 becomes 2pi/3 for swapped ends
  // and then 4pi/3 for extension lines on the right. The offset is changed in place, so a layout
  // calls this once, after the ends are ordered and the direction is final.
  d.m_dLineAngle = AngleRadians(d.m_sDirection);
  if (d.m_bEndsSwapped != 0) d.m_dAngleOffset = kPi - d.m_dAngleOffset;
  if (d.m_bExtensionOnLeft == 0) d.m_dAngleOffset = 2.0 * kPi - d.m_dAngleOffset;
}

// The value's position by placement: the middle on the line, the leader
// start for a reference line, the mid point for a displaced value; then
// the leader.
int32_t PlaceValue(QmKRiDimLayoutData& d, const QmMarkupDimension& m, const QmMarkupTessParam& p,
                   const QmgVector2d& onLine) {
  // Placement 0 keeps the point on the line and needs no text angle. For the other placements the
  // layout must have set m_sLeaderStart (placement 1) or m_sMidPoint (2 and above) beforehand.
  QmgVector2d position = onLine;
  if (d.m_uiTextPlacement != 0) {
    if (d.ComputeTextAngle(p) != 0) return -1;
    position = d.m_uiTextPlacement == 1 ? d.m_sLeaderStart : d.m_sMidPoint;
  }
  return d.PlaceValueAndLeader(m, p, position);
}

// The line angle; swapped ends turn the angle offset and the orientation
// angle to their complements.
void SetTurnedLineAngles(QmKRiDimLayoutData& d) {
  // Differs from SetLineAngles in the complement: a swapped offset of pi/3 becomes 5pi/3 here, not
  // 2pi/3, and the side of the extension lines plays no part. It also changes the data in place,
  // so it runs once per layout.
  d.m_dLineAngle = AngleRadians(d.m_sDirection);
  if (d.m_bEndsSwapped != 0) {
    d.m_dAngleOffset = 2.0 * kPi - d.m_dAngleOffset;
    d.m_dOrientationAngle = 2.0 * kPi - d.m_dOrientationAngle;
  }
}

// The middle of the ends' last points, moved by the text shift when asked.
QmgVector2d ShiftedMiddle(QmKRiDimLayoutData& d, const QmMarkupDimension& m, bool shift) {
  // Reads the last points as they stand at the call, so its place before or after
  // JogExtensionLines, Collapse and ApplyDimLineEnds decides which middle comes out.
  QmgVector2d middle = Mid(QmKRiDimLayoutData::LastPoint(d.m_sEnd1), QmKRiDimLayoutData::LastPoint(d.m_sEnd2));
  if (shift) d.ShiftTextPosition(m, middle);
  return middle;
}

// The value and its leader placed from the point on the line, the first
// family's alignment taken from the leader when asked, then the line
// part's settings.
int32_t PlaceValueAndFinish(QmKRiDimLayoutData& d, const QmMarkupDimension& m, const QmMarkupTessParam& p,
                            const QmgVector2d& onLine, bool alignToLeader, double& angle) {
  // The leader points tested below are those present once the value is placed, so the alignment
  // can follow just after this call. ApplyDimLineSettings is the closing step of each layout and
  // gets the final angle.
  if (PlaceValue(d, m, p, onLine) != 0) return -1;
  if (!d.m_bCv5 && alignToLeader && d.m_uiTextPlacement != 0 && d.m_oItem.m_aLeaderPoints.GetCount() >= 2)
    d.AdjustAlignmentToLeader(p);
  return d.ApplyDimLineSettings(m, p, angle);
}

// Type 18 is shifted even when its text offset is 0; the other types need an offset of at least
// 1e-12.
bool ShiftWanted(const QmKRiDimLayoutData& d, uint32_t type) {
  return std::fabs(d.m_sTextOffset.m_dX) >= 1e-12 || type == 18;
}

// The start of the linear layouts: the ends collected, the line part's
// settings read, the ends ordered (the first family before reading the
// settings, the second after, on its own condition), both ends counted.
int32_t StartLinearLayout(QmKRiDimLayoutData& d, const QmMarkupDimension& m, const QmMarkupTessParam& p) {
  const uint32_t type = d.m_oItem.m_uiDimensionType;
  if (d.CollectExtensionLines(m, p) != 0) return -1;
  const bool bothTwo = d.m_sEnd1.m_iPointCount >= 2 && d.m_sEnd2.m_iPointCount >= 2;
  // Ordering needs two points at both ends, and type 4 keeps its ends as collected in either
  // family.
  if (!d.m_bCv5 && type != 4 && bothTwo) d.OrderDimLineEnds();
  if (!m.m_pLine || d.ReadDimLineSettings(m, p) != 0) return -1;
  // The second family's condition looks at the text placement and the text offset, so it is tested
  // after the line settings have been read. Placement 0 orders the ends just for a shifted text
  // with side mode 0 whose type is neither 0 nor 18.
  if (d.m_bCv5 && type != 4 && bothTwo) {
    const bool side0 = QmDimensionMarkupFields(m).m_usTextSideMode == 0;
    if (d.m_uiTextPlacement != 0 ||
        (type != 0 && type != 18 && std::fabs(d.m_sTextOffset.m_dX) >= 1e-12 && side0))
      d.OrderDimLineEnds();
  }
  // The layouts go on to read P(end, 0) and LastPoint without further checks, so an end without
  // points has to fail here.
  return BothEndsCounted(d) ? 0 : -1;
}

int32_t LinearLayout(QmKRiDimLayoutData& d, const QmMarkupDimension& m, const QmMarkupTessParam& p, double& angle) {
  const uint32_t type = d.m_oItem.m_uiDimensionType;
  if (StartLinearLayout(d, m, p) != 0) return -1;
  // Must come before SetLineAngles, which derives the line angle from this direction.
  if (d.m_bCv5 && d.m_bEndsSwapped != 0 && (d.m_uiTextPlacement == 2 || d.m_uiTextPlacement == 3))
    d.m_sDirection = Mul(d.m_sDirection, -1.0);
  SetLineAngles(d);
  // The second family jogs its extension lines before it takes the middle.
  if (d.m_bCv5) d.JogExtensionLines(m);
  const QmgVector2d middle = ShiftedMiddle(d, m, ShiftWanted(d, type));
  if (!d.m_bCv5) d.JogExtensionLines(m);
  // The middle was taken before this step. The last points are read again after it, so the leader
  // start and the mid point follow the ends as they finally stand.
  d.ApplyDimLineEnds();
  const QmgVector2d e1 = QmKRiDimLayoutData::LastPoint(d.m_sEnd1), e2 = QmKRiDimLayoutData::LastPoint(d.m_sEnd2);
  // When the first points of a type 14 coincide there is no span between them, so the markup's own
  // position is used. The flag has to be set here because the choice of the leader start below
  // tests it.
  if (d.m_bCv5 && type == 14 && Length(Sub(P(d.m_sEnd1, 0), P(d.m_sEnd2, 0))) < 1e-12) d.m_bUseMarkupPosition = 1;
  // Unswapped ends start the leader at the second end. Swapped ends start it at the first, unless
  // behaviour bit 13 is set; in the second family a value at the markup position overrides that
  // bit.
  const bool leaderFromFirst =
      d.m_bEndsSwapped != 0 &&
      (!m.GetBehaviourBit13() || (d.m_bCv5 && d.m_bUseMarkupPosition != 0));
  d.m_sLeaderStart = leaderFromFirst ? e1 : e2;
  d.m_sMidPoint = Mid(e1, e2);
  return PlaceValueAndFinish(d, m, p, middle, type == 0 || type == 2, angle);
}

// The item's text direction takes the layout's text angle; a value that
// would read upside down is turned by pi and right-aligned, another one
// left-aligned.
void SetTextDirection(QmKRiDimLayoutData& d) {
  // Stored before the turn, so the item keeps the unturned angle. A text angle of 2pi/3 is stored
  // as about 2.094, then m_dTextAngle becomes 5pi/3 with alignment 2. Exactly pi/2 is not turned,
  // exactly 3pi/2 is.
  d.m_oItem.m_fTextDirection = static_cast<float>(d.m_dTextAngle);
  d.m_oItem.m_bTextDirectionSet = 1;
  if (d.m_dTextAngle > kPi / 2.0 && d.m_dTextAngle <= 3.0 * kPi / 2.0) {
    d.m_ucTextAlignment = 2;
    d.m_dTextAngle += kPi;
  } else {
    d.m_ucTextAlignment = 0;
  }
}

// A point of the curve and its unit tangent there, in the item plane.
struct CurvePoint {
  QmgVector2d point{0.0, 0.0};
  QmgVector2d tangent{0.0, 0.0};
};

// The curve at t: the point through the inverse placement, the tangent
// (normalised in space) through its rotation part only.
bool EvaluateInPlane(const QmgCurve& curve, double t, const QmMatrix& inverse, CurvePoint& out) {
  QmgVector3d at[2];
  // One derivative is requested, so at[0] receives the point and at[1] the first derivative.
  if (curve.Evaluate(t, kQmgCurveEvaluationTolerance, 1, at) != 0) return false;
  Normalize3d(at[1]);
  QmgVector3d p;
  inverse.TransformPoint(at[0], p);
  // Elements 12 to 14 are left out because a translation does not move a direction. The z
  // component is dropped, so the plane tangent is shorter than 1 where the curve leaves the item
  // plane.
  const QmgVector3d& v = at[1];
  out.point = {p.m_dX, p.m_dY};
  out.tangent = {inverse[0] * v.m_dX + inverse[4] * v.m_dY + inverse[8] * v.m_dZ,
                 inverse[1] * v.m_dX + inverse[5] * v.m_dY + inverse[9] * v.m_dZ};
  // Non-finite results count as a failure, so the caller can write the point and the tangent into
  // the item without testing them again.
  return std::isfinite(out.point.m_dX) && std::isfinite(out.point.m_dY) && std::isfinite(out.tangent.m_dX) &&
         std::isfinite(out.tangent.m_dY);
}

// Turns counterclockwise by an angle in radians: (1, 0) turned by pi/2 gives (0, 1).
QmgVector2d Rotate(const QmgVector2d& v, double a) {
  return {v.m_dX * std::cos(a) - v.m_dY * std::sin(a), v.m_dX * std::sin(a) + v.m_dY * std::cos(a)};
}

// A curvilinear dimension along the curve its dimension-line part holds:
// the line from the curve's start to its end (with a unit stub after the
// start and before the end that orders the arrows), the value at the
// middle of the curve moved along it by the text shift, turned with the
// tangent there; a displaced value hangs on a leader from the curve's end
// (placement 1) or from the value's point (the other placements). Without
// a curve, the linear layout.
int32_t CurvilinearLayout(QmKRiDimLayoutData& d, const QmMarkupDimension& m, const QmMarkupTessParam& p,
                          double& angle) {
  QmCurve* holder = m.m_pLine ? m.m_pLine->m_pCurve.Get() : nullptr;
  if (holder == nullptr) return LinearLayout(d, m, p, angle);
  if (StartLinearLayout(d, m, p) != 0) return -1;
  SetTurnedLineAngles(d);
  d.JogExtensionLines(m);
  // This path does not call ApplyDimLineEnds; it writes the extension points, the arrow sizes and
  // the line points into the item itself. Index 0 is the first end, index 1 the second.
  for (int32_t i = 0; i < d.m_sEnd1.m_iPointCount; ++i) d.m_oItem.AddExtensionLinePoint(P(d.m_sEnd1, i), 0);
  for (int32_t i = 0; i < d.m_sEnd2.m_iPointCount; ++i) d.m_oItem.AddExtensionLinePoint(P(d.m_sEnd2, i), 1);
  const auto setArrowSizes = [&] {
    d.m_oItem.SetArrowSize(d.m_sEnd1.m_dArrowLength, d.m_sEnd1.m_dArrowAngle, 0);
    d.m_oItem.SetArrowSize(d.m_sEnd2.m_dArrowLength, d.m_sEnd2.m_dArrowAngle, 1);
  };
  // The first family gets its arrow sizes before the line points are added, the second after them,
  // so the lambda runs once for either.
  if (!d.m_bCv5) setArrowSizes();
  // The curve lies in space and the item in a plane. The inverse of the placement matrix brings
  // curve points into that plane, so a missing or singular placement ends the layout.
  if (!d.m_oLink.HasPlacement()) return -1;
  QmMatrix placement;
  d.m_oLink.m_pPlacement->ComputeMatrix(placement, p);
  QmMatrix inverse = placement;
  if (!inverse.Invert()) return -1;
  const QmCurveRecord record = QmCurve::GetCurveAndInterval(*holder);
  const QmgCurve* curve = record.m_pCurve;
  if (curve == nullptr) return -1;
  // A start greater than the end, or one that is not a number, fails the comparison, and the
  // curve's own interval is used instead.
  const QmgInterval range =
      record.m_dStart <= record.m_dEnd ? QmgInterval(record.m_dStart, record.m_dEnd) : curve->GetInterval();
  const double t0 = range.m_dMin, t1 = range.m_dMax, tm = (t0 + t1) / 2.0;
  CurvePoint start, end, text;
  if (!EvaluateInPlane(*curve, t0, inverse, start) || !EvaluateInPlane(*curve, t1, inverse, end)) return -1;
  double length = 0.0, tt = tm;
  // The evaluation tolerance, loosened on very large curves to what their
  // doubles resolve.
  const double lengthTolerance = std::max(kQmgCurveEvaluationTolerance, 1e-12 * curve->GetCharacteristicSize());
  // The text offset is a length and is turned into a parameter step in proportion to the curve
  // length. With t from 0 to 10, a length of 200 and an offset of 40 the value moves from 5 to 5 +
  // 10 * 40 / 200 = 7. This is approximate where the parameter does not run evenly along the
  // curve. If the length cannot be computed, the middle stays.
  if (curve->ComputeLength(&range, lengthTolerance, &length) == 0 && length > 0.0 &&
      std::isfinite(length))
    tt = tm + std::max(t1 - t0, 0.0) * (d.m_sTextOffset.m_dX / length);
  if (!EvaluateInPlane(*curve, tt, inverse, text)) return -1;
  const double along = std::atan2(text.tangent.m_dY, text.tangent.m_dX);
  angle = along * 180.0 / kPi;
  SetTextPosition(d.m_oItem, text.point);
  // The direction of the tangent is already in angle. Of the displaced placements, 3 alone
  // switches the flag on again.
  d.m_bApplyTextAngle = 0;
  d.m_oItem.AddDimensionLinePoint(start.point, d.m_sEnd1.m_iArrowKind, 0);
  d.m_oItem.AddDimensionLinePoint(Add(start.point, start.tangent), -1, 0);
  d.m_oItem.AddDimensionLinePoint(Sub(end.point, end.tangent), -1, 1);
  d.m_oItem.AddDimensionLinePoint(end.point, d.m_sEnd2.m_iArrowKind, 1);
  if (d.m_bCv5) setArrowSizes();
  const uint32_t placementKind = d.m_uiTextPlacement;
  if (placementKind != 0) {
    const double phi = std::atan2(end.tangent.m_dY, end.tangent.m_dX);
    if (placementKind == 2) {
      d.m_dTextAngle = d.m_dOrientationAngle;
    } else {
      // Modes 0 and 3 lay the text at 0, modes 1 and 4 at a right angle, and 6 to 8 follow the
      // tangent at the curve's end: with a tangent at 30 degrees mode 7 gives 120. Any other mode
      // keeps the angle already in the data.
      switch (d.m_uiOrientationMode) {
        case 0: case 3: d.m_dTextAngle = 0.0; break;
        case 1: case 4: d.m_dTextAngle = kPi / 2.0; break;
        case 6: d.m_dTextAngle = phi; break;
        case 7: d.m_dTextAngle = phi + kPi / 2.0; break;
        case 8: d.m_dTextAngle = phi + d.m_dOrientationAngle; break;
        default: break;
      }
    }
    SetTextDirection(d);
    // A unit factor of 0 would throw the leader to infinity: taken as 1.
    const double sc = QmKRiDimLayoutData::LayoutScale(p), uf = QmKRiDimLayoutData::LayoutUnitFactor(p);
    // An unset leader length is replaced by 10 divided by the unit factor, and either length is
    // then multiplied by the layout scale. With a unit factor of 2 and a scale of 3 the default
    // leader is 15 long.
    const bool unset = std::fabs(d.m_dLeaderLength) < 1e-12;
    // Moves the text alone, and just in the first family; the leader still ends at the computed
    // point q.
    const bool atMarkup = !d.m_bCv5 && d.m_bUseMarkupPosition != 0;
    if (placementKind == 1) {
      const QmgVector2d v = unset ? Mul(end.tangent, 10.0 / uf) : Mul(end.tangent, d.m_dLeaderLength);
      const QmgVector2d q = Add(end.point, Mul(v, sc));
      d.m_oItem.AddLeaderPoint(end.point, d.m_iLeaderArrowKind);
      d.m_oItem.AddLeaderPoint(q, -1);
      SetTextPosition(d.m_oItem, atMarkup ? d.m_sMarkupPosition : q);
      angle = phi * 180.0 / kPi;
    } else {
      // The side of the offset follows the placement's axes.
      const double w = (placement[0] + placement[1] + placement[2]) * text.tangent.m_dX +
                       (placement[4] + placement[5] + placement[6]) * text.tangent.m_dY;
      // w is the sum of the tangent's components once it is carried back into space: an identity
      // placement and the tangent (0.8, 0.6) give 1.4. A positive sum mirrors the offset angle, so
      // pi/3 becomes 2pi/3.
      if (w > 0.0) d.m_dAngleOffset = kPi - d.m_dAngleOffset;
      const QmgVector2d r = Rotate(text.tangent, d.m_dAngleOffset);
      const QmgVector2d v = unset ? Mul(r, 10.0 / uf) : Mul(r, d.m_dLeaderLength);
      const QmgVector2d q = Add(text.point, Mul(v, sc));
      d.m_oItem.AddLeaderPoint(text.point, d.m_iLeaderArrowKind);
      d.m_oItem.AddLeaderPoint(q, -1);
      SetTextPosition(d.m_oItem, atMarkup ? d.m_sMarkupPosition : q);
      if (placementKind == 3) {
        d.m_bApplyTextAngle = 1;
      } else {
        // The text follows the leader here, so the direction stored by SetTextDirection is
        // replaced; the alignment chosen there stays.
        d.m_dTextAngle = along + d.m_dAngleOffset;
        d.m_oItem.m_fTextDirection = static_cast<float>(d.m_dTextAngle);
        angle = d.m_dTextAngle * 180.0 / kPi;
      }
    }
  }
  return d.ApplyDimLineSettings(m, p, angle);
}

// The centre of a diameter or radius at the first end's first point; the
// span to the second end's first point. The radius mode for the layout:
// the item's, but a short line (2) instead of a half one (1) for a value
// on a reference line whose leader length is negative, when the type is
// the plain one given.
double TakeCentre(QmKRiDimLayoutData& d, uint32_t plainType, uint32_t& mode) {
  // The adjusted mode goes to the caller while m_uiRadiusMode keeps the item's own. Both ends must
  // have a point, since their first points are read without a check.
  mode = d.m_uiRadiusMode;
  if (d.m_oItem.m_uiDimensionType == plainType && mode == 1 && d.m_uiTextPlacement == 1 && d.m_dLeaderLength < 0.0)
    mode = 2;
  d.m_oItem.m_sCenter = P(d.m_sEnd1, 0);
  return Length(Sub(P(d.m_sEnd2, 0), P(d.m_sEnd1, 0)));
}

// Every counted point of the end moved to q, without its arrow.
void Collapse(QmKRiDimLineEnd& end, const QmgVector2d& q) {
  // Limited by the array size as well as by the count, so a count larger than the array cannot
  // write past it. Afterwards the first and the last point of the end are both q.
  const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(end.m_iPointCount), end.m_aPoints.GetCount());
  for (uint32_t i = 0; i < n; ++i) end.m_aPoints[i] = q;
  end.m_iArrowKind = -1;
}

int32_t DiameterLayout(QmKRiDimLayoutData& d, const QmMarkupDimension& m, const QmMarkupTessParam& p,
                       double& angle) {
  const uint32_t type = d.m_oItem.m_uiDimensionType;
  if (d.CollectExtensionLines(m, p) != 0) return -1;
  if (!d.m_bCv5 && d.m_sEnd1.m_iPointCount >= 2 && d.m_sEnd2.m_iPointCount >= 2) d.OrderDimLineEnds();
  if (!m.m_pLine || d.ReadDimLineSettings(m, p) != 0 || !BothEndsCounted(d)) return -1;
  const QmDimLine& line = *m.m_pLine;
  const bool hasFirst = line.m_pFirstSymbol.Get() != nullptr, hasSecond = line.m_pSecondSymbol.Get() != nullptr;
  const bool swapped = d.m_bEndsSwapped != 0;
  const auto clearSecondary = [&](int32_t index) {
    if (QmKRiDimensionWire* wire = (index == 0 ? d.m_oItem.m_pExtensionLine1 : d.m_oItem.m_pExtensionLine2).Get())
      wire->m_aSecondaryPoints = QmTArray<QmgVector2d>();
  };
  if (!hasFirst) clearSecondary(swapped ? 1 : 0);
  if (!hasSecond) clearSecondary(swapped ? 0 : 1);
  SetLineAngles(d);
  uint32_t mode = 0;
  // Taken before Collapse runs, because it overwrites the first points from which the centre and
  // the diameter come.
  const double diameter = TakeCentre(d, 9, mode);
  const bool oneMissing = !hasFirst || !hasSecond;
  // Mode 2 shortens the line in any case, mode 1 just when one of the two symbols is missing.
  if (mode == 2 || (mode == 1 && oneMissing)) {
    bool found = false;
    const double ext = p.GetDiameterExtLength(found);
    double l = 0.0;
    // For a diameter of 40, mode 1 gives 20. In mode 2, type 9 with a positive leader length and
    // the parameter found takes the parameter, or 4 when it is 0; otherwise the length is min(40 *
    // 0.5 * 0.1, 10) = 2.
    if (type == 9 && d.m_dLeaderLength > 0.0 && found)
      l = (oneMissing && mode == 1) ? diameter / 2.0 : (std::fabs(ext) < 1e-12 ? diameter * 0.1 : ext);
    else
      l = mode == 1 ? diameter / 2.0 : std::min(diameter * 0.5 * 0.1, 10.0);
    // Named after the symbol sides, not the ends: with swapped ends the side of the second symbol
    // is m_sEnd1. The side that has its symbol stays, and the other is collapsed to a point at
    // distance l from it; with both present the second stays.
    QmKRiDimLineEnd& second = swapped ? d.m_sEnd1 : d.m_sEnd2;
    QmKRiDimLineEnd& first = swapped ? d.m_sEnd2 : d.m_sEnd1;
    // The base is the last counted point of the end it is taken from.
    if (hasSecond)
      Collapse(first, Sub(QmKRiDimLayoutData::LastPoint(second), Mul(d.m_sDirection, l)));
    else
      Collapse(second, Add(QmKRiDimLayoutData::LastPoint(first), Mul(d.m_sDirection, l)));
  }
  // Taken after the collapse, so for a shortened line this is the middle of the short piece.
  const QmgVector2d middle = ShiftedMiddle(d, m, std::fabs(d.m_sTextOffset.m_dX) >= 1e-12);
  d.JogExtensionLines(m);
  d.ApplyDimLineEnds();
  const QmgVector2d e1 = QmKRiDimLayoutData::LastPoint(d.m_sEnd1), e2 = QmKRiDimLayoutData::LastPoint(d.m_sEnd2);
  // Unlike the linear and radius layouts, the leader starts at the second end even when the ends
  // are swapped.
  d.m_sLeaderStart = e2;
  d.m_sMidPoint = Mid(e1, e2);
  return PlaceValueAndFinish(d, m, p, middle, type == 5 || type == 9, angle);
}

// A point counts as on the segment when it does not lie behind s, points the same way as e and is
// no farther from s than e. For (0, 0) to (10, 0), (4, 0) passes, (-1, 0) fails the first test and
// (12, 0) the last. The point s itself passes, because a zero length bypasses the angle test. The
// clamp keeps rounding from pushing the quotient past 1, where acos has no result.
bool IsPointOnSegment(const QmgVector2d& s, const QmgVector2d& e, const QmgVector2d& pt) {
  const QmgVector2d a = Sub(pt, s), b = Sub(e, s);
  if (Dot(a, b) < 0.0) return false;
  const double la = Length(a), lb = Length(b);
  if (la >= 1e-12 && lb >= 1e-12 && std::acos(std::clamp(Dot(a, b) / (la * lb), -1.0, 1.0)) >= 1e-12) return false;
  return la <= lb;
}

int32_t RadiusLayout(QmKRiDimLayoutData& d, const QmMarkupDimension& m, const QmMarkupTessParam& p, double& angle) {
  const uint32_t type = d.m_oItem.m_uiDimensionType;
  if (d.CollectExtensionLines(m, p) != 0) return -1;
  // Unlike the diameter layout, the radius layout does not order its ends; they stay as collected.
  if (!m.m_pLine || d.ReadDimLineSettings(m, p) != 0 || !BothEndsCounted(d)) return -1;
  SetTurnedLineAngles(d);
  uint32_t mode = 0;
  const double radius = TakeCentre(d, 5, mode);
  if (mode == 2) {
    const QmgVector2d e1 = QmKRiDimLayoutData::LastPoint(d.m_sEnd1), e2 = QmKRiDimLayoutData::LastPoint(d.m_sEnd2);
    // With the first family's value at the markup position the line is not shortened. Its first
    // point may still move onto the second end's first point, provided that point lies between the
    // two last points.
    if (!d.m_bCv5 && d.m_bUseMarkupPosition != 0) {
      if (d.m_usArrowPosition == 1 && d.m_uiTextPlacement == 0 && IsPointOnSegment(e1, e2, P(d.m_sEnd2, 0)))
        d.m_sEnd1.m_aPoints[0] = P(d.m_sEnd2, 0);
    } else {
      bool found = false;
      const double ext = p.GetRadiusExtLength(found);
      // A radius of 30 gives 3, a radius of 200 the cap of 10. The parameter replaces this for
      // type 5 with a positive leader length; when it is 0 the length is a tenth of the radius
      // without the cap, 20 for a radius of 200.
      double l = std::min(radius * 0.1, 10.0);
      if (type == 5 && d.m_dLeaderLength > 0.0 && found) l = std::fabs(ext) < 1e-12 ? radius * 0.1 : ext;
      // Pulls the whole first end to a point l before the second end's last point, which leaves a
      // short line at that end.
      Collapse(d.m_sEnd1, Sub(e2, Mul(d.m_sDirection, l)));
    }
  }
  const QmgVector2d middle = ShiftedMiddle(d, m, std::fabs(d.m_sTextOffset.m_dX) >= 1e-12);
  d.JogExtensionLines(m);
  d.ApplyDimLineEnds();
  const QmgVector2d e1 = QmKRiDimLayoutData::LastPoint(d.m_sEnd1), e2 = QmKRiDimLayoutData::LastPoint(d.m_sEnd2);
  d.m_sLeaderStart = d.m_bEndsSwapped != 0 ? e1 : e2;
  // Side mode 1 measures to the second end's first point. Otherwise radius mode 0 puts the mid
  // point on the second end itself, and the other modes take the middle of the two ends.
  if (QmDimensionMarkupFields(m).m_usTextSideMode == 1)
    d.m_sMidPoint = Mid(e1, P(d.m_sEnd2, 0));
  else
    d.m_sMidPoint = d.m_uiRadiusMode == 0 ? e2 : Mid(e1, e2);
  return PlaceValueAndFinish(d, m, p, middle, type == 5 || type == 9, angle);
}

int32_t ForeshortenedLayout(QmKRiDimLayoutData& d, const QmMarkupDimension& m, const QmMarkupTessParam& p,
                            double& angle) {
  const uint32_t type = d.m_oItem.m_uiDimensionType;
  if (d.CollectExtensionLines(m, p) != 0) return -1;
  // Types 4 to 8 keep their ends as collected, and the second family does not order them here at
  // all.
  if (!d.m_bCv5 && type != 4 && (type < 5 || type > 8) && d.m_sEnd1.m_iPointCount >= 2 &&
      d.m_sEnd2.m_iPointCount >= 2)
    d.OrderDimLineEnds();
  if (!m.m_pLine || d.ReadDimLineSettings(m, p) != 0) return -1;
  const QmDimLine::FlagRecord* jog = m.m_pLine->m_pFlagRecord.get();
  // The record holds the jog angle in degrees (m_dValue) and the ratio of the two legs (m_fValue).
  // An angle of 0 is refused here, since the tangent divides below.
  if (jog == nullptr || !std::isfinite(jog->m_dValue) || std::fabs(jog->m_dValue) < 1e-12 || !BothEndsCounted(d))
    return -1;
  const double alpha = jog->m_dValue * kPi / 180.0;
  const double ratio = static_cast<double>(jog->m_fValue);
  const double tangent = std::tan(alpha);
  // A ratio of -1 or a jog at a multiple of 180 degrees has no break.
  if (!std::isfinite(ratio) || std::fabs(ratio + 1.0) < 1e-12 || std::fabs(tangent) < 1e-12) return -1;
  const QmgVector2d c = P(d.m_sEnd1, 0), end = QmKRiDimLayoutData::LastPoint(d.m_sEnd2);
  const QmgVector2d u = Unit(Sub(end, c));
  // The line does not start at the first end's point but 5 units to the left of it, seen towards
  // the end.
  const QmgVector2d s = Add(c, Mul(QmgVector2d{-u.m_dY, u.m_dX}, 5.0));
  // Splits the length so that the first leg is ratio times the second: a length of 100 with a
  // ratio of 3 gives 75 and 25.
  const double length = Length(Sub(end, s)), part = length / (ratio + 1.0);
  // The first leg aims at the end point when m_bSecond is set, otherwise it runs parallel to the
  // second leg.
  const QmgVector2d w = jog->m_bSecond ? Unit(Sub(end, s)) : u;
  QmgVector2d j1 = Add(s, Mul(w, length - part));
  QmgVector2d j2 = Sub(end, Mul(u, part));
  const double g = Length(Sub(j1, j2));
  // Taken before the joints are moved apart below, so the text sits at the middle of a leg without
  // the jog's overlap.
  QmgVector2d text = jog->m_bFirst ? Mid(s, j1) : Mid(j2, end);
  if (!d.m_bCv5 && d.m_bUseMarkupPosition != 0) text = d.m_sMarkupPosition;
  SetTextPosition(d.m_oItem, text);
  // j1 moves forward and j2 back by h, so the stroke between them slants by the jog angle: a gap
  // of 10 at 45 degrees moves each by 5.
  const double h = (g / 2.0) / tangent;
  j2 = Sub(j2, Mul(u, h));
  j1 = Add(j1, Mul(w, h));
  // The text stands on the first leg when m_bFirst is set, and that leg has its own direction just
  // when m_bSecond is set too; otherwise the second leg's direction applies.
  angle = GetAngle2dDegrees(jog->m_bFirst && jog->m_bSecond ? Unit(w) : u);
  d.m_bApplyTextAngle = 0;
  d.m_oItem.AddDimensionLinePoint(s, d.m_sEnd1.m_iArrowKind, 0);
  d.m_oItem.AddDimensionLinePoint(j1, -1, 0);
  d.m_oItem.AddDimensionLinePoint(j2, -1, 0);
  d.m_oItem.AddDimensionLinePoint(end, d.m_sEnd2.m_iArrowKind, 1);
  return d.ApplyDimLineSettings(m, p, angle);
}

// The point p moved along the circle of centre c and radius r by the arc
// length a, turning towards the side of the offset o.
QmgVector2d OffsetPointAlongCircle(const QmgVector2d& c, const QmgVector2d& pt, double r, const QmgVector2d& o,
                                   double a) {
  // A radius of 0 would make the turn a / r infinite, so the point stays where it is. On a radius
  // of 10 an arc length of 5 turns by 0.5 radians.
  if (r == 0.0) return pt;
  const QmgVector2d v = Sub(pt, c);
  double t = AngleRadians(v);
  const QmgVector2d w = Sub(Add(pt, o), c);
  if (w.m_dX * v.m_dY - w.m_dY * v.m_dX < 0.0)
    t -= a / r;
  else
    t += a / r;
  return {c.m_dX + r * std::cos(t), c.m_dY + r * std::sin(t)};
}

int32_t AngleLayout(QmKRiDimLayoutData& d, const QmMarkupDimension& m, const QmMarkupTessParam& p, double& angle) {
  // The first three leaders carry the geometry: leader 0 the centre, leaders 1 and 2 the two sides
  // of the angle. Leader 0 has to come first, because the sides start out at the centre.
  if (!HasPositionPlacement(m.GetPosition()) || m.m_aLeaders.GetCount() == 0) return -1;
  QmgVector2d c{0.0, 0.0}, a1{0.0, 0.0}, b1{0.0, 0.0}, a2{0.0, 0.0}, b2{0.0, 0.0};
  bool any = false;
  const uint32_t count = std::min<uint32_t>(m.m_aLeaders.GetCount(), 3);
  for (uint32_t i = 0; i < count; ++i) {
    const QmMarkupLeader* leader = m.m_aLeaders.GetAt(i);
    if (leader == nullptr || leader->m_aPositions.GetCount() == 0 || !HasPositionPlacement(leader->m_aPositions.GetAt(0)))
      continue;
    // The first leader alone computes the item's placement; if that fails, the leader is passed
    // over and the centre stays at the origin.
    if (i == 0 && d.m_oLink.ComputePlacement(m, leader->m_aPositions.GetAt(0), p, nullptr) != 0) continue;
    any = true;
    if (i == 1) a1 = b1 = c;
    if (i == 2) a2 = b2 = c;
    bool first = true;
    // Walks from the last position to the first. On a side leader the first readable point goes to
    // b and the later ones overwrite a: positions p0, p1, p2 give b = p2 and a = p0. With a single
    // point, a stays at the centre.
    for (uint32_t k = leader->m_aPositions.GetCount(); k-- > 0;) {
      QmgVector2d pt;
      if (!GetPositionPoint2d(leader->m_aPositions.GetAt(k), pt)) continue;
      if (i == 0) {
        c = pt;
        d.m_oItem.m_sCenter = pt;
      } else {
        (first ? (i == 1 ? b1 : b2) : (i == 1 ? a1 : a2)) = pt;
        first = false;
      }
    }
  }
  if (!any) return -1;
  if (d.m_oLink.HasPlacement()) GetPositionPoint2d(m.GetPosition(), d.m_sMarkupPosition);
  if (!m.m_pLine || d.ReadDimLineSettings(m, p) != 0) return -1;
  // Adds the extension line with the point nearer to the centre first. The first family also
  // starts with a when a and b lie on opposite sides of the centre.
  const auto extension = [&](const QmgVector2d& a, const QmgVector2d& b, int32_t index) {
    const QmgVector2d ca = Sub(a, c), cb = Sub(b, c);
    // The second family orders by distance alone.
    const bool aFirst = d.m_bCv5 ? Dot(cb, cb) >= Dot(ca, ca) : Dot(ca, ca) <= Dot(cb, cb) || Dot(cb, ca) < -1e-12;
    d.m_oItem.AddExtensionLinePoint(aFirst ? a : b, index);
    d.m_oItem.AddExtensionLinePoint(aFirst ? b : a, index);
  };
  extension(a1, b1, 0);
  d.m_oItem.AddDimensionLinePoint(b1, d.m_sEnd2.m_iArrowKind, 0);
  extension(a2, b2, 1);
  d.m_oItem.AddDimensionLinePoint(b2, d.m_sEnd1.m_iArrowKind, 1);
  d.m_oItem.SetArrowSize(d.m_sEnd1.m_dArrowLength, d.m_sEnd1.m_dArrowAngle, 0);
  d.m_oItem.SetArrowSize(d.m_sEnd2.m_dArrowLength, d.m_sEnd2.m_dArrowAngle, 1);
  const double r = Length(Sub(c, b1));
  const double deg1 = GetAngle2dDegrees(Sub(b1, c));
  double deg2 = GetAngle2dDegrees(Sub(b2, c));
  // Keeps the sweep from the first side to the second positive: 350 and 20 degrees become 350 and
  // 380, with the middle at 365 instead of 185.
  if (deg2 < deg1) deg2 += 360.0;
  const double degm = (deg1 + deg2) / 2.0;
  const double s = d.m_sTextOffset.m_dX;
  const uint16_t side = QmDimensionMarkupFields(m).m_usTextSideMode;
  double delta = 0.0;
  if (std::fabs(s) >= 1e-12) {
    // The text offset is an arc length, so divided by the radius it is an angle: 10 on a radius of
    // 50 is 0.2 radians. With the middle at 90 degrees theta is about 78.5 degrees. Side mode 2
    // measures from the first side instead of the middle.
    delta = s / (r == 0.0 ? 1.0 : r);
    const double theta = (side == 2 ? deg1 : degm) * kPi / 180.0 - delta;
    d.m_oItem.m_sArcEndPoint = Add(d.m_oItem.m_sCenter, QmgVector2d{r * std::cos(theta), r * std::sin(theta)});
    const double thetaDeg = theta * 180.0 / kPi;
    // Set to 1 when the moved point lies outside the sweep between the two sides, or exactly on
    // one of them.
    d.m_oItem.m_bArcEndPointSet = deg1 < thetaDeg && thetaDeg < deg2 ? 0 : 1;
  }
  const uint32_t placement = d.m_uiTextPlacement;
  // The angle that picks the quadrant depends on the placement: one of the sides for 0 and 1, the
  // middle for 2 and 3, and the incoming angle for any other.
  double ref = angle;
  if (placement == 0)
    ref = s >= 0.0 ? deg1 : deg2;
  else if (placement == 1)
    ref = d.m_oItem.m_bAngleSupplement != 0 ? deg1 : deg2;
  else if (placement == 2 || placement == 3)
    ref = degm;
  // The boundaries 90 and 180 belong to the lower quadrant, 270 to the upper one. The quadrant is
  // used for displaced values only.
  const int quadrant = ref >= 0.0 && ref <= 90.0 ? 0 : ref > 90.0 && ref <= 180.0 ? 1 : ref > 180.0 && ref < 270.0 ? 2 : ref >= 270.0 && ref <= 360.0 ? 3 : 0;
  const double am = degm * kPi / 180.0;
  const QmgVector2d t = Add(c, QmgVector2d{r * std::cos(am), r * std::sin(am)});
  // Placement 1 and those from 4 upwards hang on the second side's point, the others on the middle
  // of the arc. The line direction is the radius there turned by a right angle, so a radius along
  // (1, 0) gives (0, 1).
  const QmgVector2d v = (placement == 1 || placement >= 4) ? b2 : t;
  const QmgVector2d radial = Unit(Sub(v, c));
  d.m_sDirection = QmgVector2d{-radial.m_dY, radial.m_dX};
  d.m_dLineAngle = AngleRadians(d.m_sDirection);
  if (placement == 0) {
    QmgVector2d at = t;
    d.m_dTextAngle = d.m_dLineAngle;
    // The markup position wins over the text offset, and the text then keeps the tangent angle of
    // the arc's middle.
    if (d.m_bUseMarkupPosition != 0) {
      at = d.m_sMarkupPosition;
    } else if (std::fabs(s) >= 1e-12) {
      at = d.m_oItem.m_sArcEndPoint;
      // Turns the text with its point: an offset of 0.2 radians from a middle at 90 degrees lowers
      // the tangent angle from 180 to about 168.5 degrees.
      d.m_dTextAngle = side == 2 ? deg1 * kPi / 180.0 + kPi / 2.0 - delta : d.m_dLineAngle - delta;
    }
    SetTextPosition(d.m_oItem, at);
  } else {
    // Swapped ends make the scale negative, which sends the leader the other way.
    const double k = d.m_bEndsSwapped != 0 ? -QmKRiDimLayoutData::LayoutScale(p) : QmKRiDimLayoutData::LayoutScale(p);
    const bool left = quadrant == 1 || quadrant == 2;
    if (placement == 2) {
      d.m_dTextAngle = d.m_dLineAngle - d.m_dAngleOffset;
    } else {
      // Modes 0 and 3 give pi in the left half and 0 in the right, modes 1 and 4 pi/2 in the upper
      // half and 3pi/2 in the lower. SetTextDirection then turns the upside-down results: pi
      // becomes 2pi with alignment 2. Unknown modes keep the present angle.
      switch (d.m_uiOrientationMode) {
        case 0: d.m_dTextAngle = left ? kPi : 0.0; break;
        case 1: d.m_dTextAngle = quadrant < 2 ? kPi / 2.0 : 3.0 * kPi / 2.0; break;
        case 3: d.m_dTextAngle = left ? kPi : 0.0; break;
        case 4: d.m_dTextAngle = quadrant < 2 ? kPi / 2.0 : 3.0 * kPi / 2.0; break;
        case 6: d.m_dTextAngle = d.m_dLineAngle; break;
        case 7: d.m_dTextAngle = d.m_dLineAngle + kPi / 2.0; break;
        case 8: d.m_dTextAngle = d.m_dOrientationAngle + d.m_dLineAngle; break;
        default: break;
      }
    }
    SetTextDirection(d);
    const double uf = QmKRiDimLayoutData::LayoutUnitFactor(p);
    double l = d.m_dLeaderLength;
    if (placement == 1) {
      d.m_oItem.AddLeaderPoint(b2, d.m_iLeaderArrowKind);
      // Set after the quadrant has been chosen, so it has no influence on ref above.
      if (std::fabs(l) >= 1e-12 && l < 0.0) d.m_oItem.m_bAngleSupplement = 1;
      if (std::fabs(l) < 1e-12) l = 10.0 / uf;
      // For placement 1 the leader's second point stays on the circle: l * k is the arc length
      // from b2, not a straight distance.
      const QmgVector2d moved = OffsetPointAlongCircle(d.m_oItem.m_sCenter, b2, r, d.m_sDirection, l * k);
      d.m_oItem.AddLeaderPoint(moved, -1);
      SetTextPosition(d.m_oItem, d.m_bUseMarkupPosition != 0 ? d.m_sMarkupPosition : moved);
    } else {
      // The same angle that placement 2 uses for its text, so there the text runs along the
      // leader.
      const double rot = d.m_dLineAngle - d.m_dAngleOffset;
      const QmgVector2d dir{std::cos(rot), std::sin(rot)};
      if (std::fabs(l) < 1e-12) l = 10.0 / uf;
      d.m_oItem.AddLeaderPoint(t, d.m_iLeaderArrowKind);
      const QmgVector2d q = Add(t, Mul(dir, l * k));
      d.m_oItem.AddLeaderPoint(q, -1);
      SetTextPosition(d.m_oItem, d.m_bUseMarkupPosition != 0 ? d.m_sMarkupPosition : q);
    }
  }
  // The same condition as in PlaceValueAndFinish, repeated because this layout places its value
  // and leader itself.
  if (!d.m_bCv5 && placement != 0 && d.m_oItem.m_aLeaderPoints.GetCount() >= 2) d.AdjustAlignmentToLeader(p);
  return d.ApplyDimLineSettings(m, p, angle);
}

int32_t OrdinateLayout(QmKRiDimLayoutData& d, const QmMarkupDimension& m, const QmMarkupTessParam& p,
                       double& angle) {
  if (d.CollectExtensionLines(m, p) != 0) return -1;
  if (d.m_sEnd1.m_iPointCount >= 2 && d.m_sEnd2.m_iPointCount >= 2) d.OrderDimLineEnds();
  // An ordinate needs points at the first end only; the second end may be empty.
  if (!m.m_pLine || d.ReadDimLineSettings(m, p) != 0 || d.m_sEnd1.m_iPointCount <= 0) return -1;
  const QmDimensionMarkupFields fields(m);
  QmgVector2d at;
  if (GetPositionPoint2d(m.GetPosition(), at) && (d.m_bCv5 || !fields.m_bPositionFlag)) {
    // The second family ends its extension line at the markup's position in any case, the first
    // family just when a single point was collected.
    if (d.m_bCv5 || d.m_sEnd1.m_iPointCount < 2) {
      // Rebuilt from the counted points, so that the added one lands directly behind them even if
      // the array holds more: one counted point becomes two.
      QmTArray<QmgVector2d> points;
      for (int32_t i = 0; i < d.m_sEnd1.m_iPointCount; ++i) points.Append(P(d.m_sEnd1, i));
      points.Append(at);
      d.m_sEnd1.m_aPoints = points;
      ++d.m_sEnd1.m_iPointCount;
    }
    SetTextPosition(d.m_oItem, d.m_bCv5 ? at : d.m_sMarkupPosition);
  }
  for (int32_t i = 0; i < d.m_sEnd1.m_iPointCount; ++i) d.m_oItem.AddExtensionLinePoint(P(d.m_sEnd1, i), 0);
  if (m.m_aLeaders.GetCount() != 0) {
    const QmMarkupLeader* first = m.m_aLeaders.GetAt(0);
    const uint32_t n = first != nullptr ? first->m_aPositions.GetCount() : 0;
    QmgVector3d anchor;
    if (n != 0 && first->m_aPositions.GetAt(n - 1) != nullptr &&
        first->m_aPositions.GetAt(n - 1)->ComputePoint3d(anchor) == 0)
      d.m_oItem.SetExtensionLineAnchor(anchor, 0);
  }
  const int32_t n = d.m_sEnd1.m_iPointCount;
  // The text angle is the direction of the last segment, which takes two points.
  if (n < 2) return -1;
  angle = GetAngle2dDegrees(Unit(Sub(P(d.m_sEnd1, n - 1), P(d.m_sEnd1, n - 2))));
  if (d.m_uiAnchorMode == 6) d.m_bApplyTextAngle = 0;
  if (d.m_bCv5 || fields.m_iJustification < 0) {
    // Turns a text that would point down and to the left: 225 degrees becomes 45 with alignment 2.
    // An angle of exactly 180 stays. With a justification of its own, a first-family item takes
    // its alignment from that and the angle is not turned.
    if (angle > 180.0 && angle <= 270.0) {
      d.m_ucTextAlignment = 2;
      angle -= 180.0;
    } else {
      d.m_ucTextAlignment = 0;
    }
  } else {
    d.m_ucTextAlignment = static_cast<uint8_t>(GetHorizontalAlignment(fields.m_iJustification));
  }
  return d.ApplyDimLineSettings(m, p, angle);
}

// kNone counts as a success: an item class without a layout keeps its values and gets no geometry
// here.
int32_t RunLayout(Layout layout, QmKRiDimLayoutData& d, const QmMarkupDimension& m, const QmMarkupTessParam& p,
                  double& angle) {
  switch (layout) {
    case Layout::kLinear: return LinearLayout(d, m, p, angle);
    case Layout::kCurvilinear: return CurvilinearLayout(d, m, p, angle);
    case Layout::kDiameter: return DiameterLayout(d, m, p, angle);
    case Layout::kRadius: return RadiusLayout(d, m, p, angle);
    case Layout::kAngle: return AngleLayout(d, m, p, angle);
    case Layout::kForeshortened: return ForeshortenedLayout(d, m, p, angle);
    case Layout::kOrdinate: return OrdinateLayout(d, m, p, angle);
    case Layout::kNone: break;
  }
  return 0;
}

// The kind test is what makes the static cast valid; an empty pointer or another kind of markup
// gives null.
const QmMarkupDimension* AsDimension(const QmCstPtr<QmMarkup>& markup) {
  if (!markup || !markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupDimension>())) return nullptr;
  return static_cast<const QmMarkupDimension*>(markup.Get());
}

}  // namespace

// Compares exact types, so a class derived from a listed one gets kNone. A new item class has to
// be added here, or RunLayout reports success without building any geometry.
QmDimensionMarkupImport::Layout QmDimensionMarkupImport::GetLayout(const QmKRiLink& item) {
  const std::type_info& t = typeid(item);
  if (t == typeid(QmKRiCADDimensionLinear) || t == typeid(QmKRiCADDimensionLinearDistance) ||
      t == typeid(QmKRiCADDimensionLinearLength) || t == typeid(QmKRiDimensionCV5Linear) ||
      t == typeid(QmKRiDimensionCV5LinearDistance) || t == typeid(QmKRiDimensionCV5LinearLength))
    return Layout::kLinear;
  if (t == typeid(QmKRiCADDimensionLinearCurvilinear) || t == typeid(QmKRiDimensionCV5LinearCurvilinear))
    return Layout::kCurvilinear;
  if (t == typeid(QmKRiCADDimensionLinearDiameter) || t == typeid(QmKRiDimensionCV5LinearDiameter))
    return Layout::kDiameter;
  if (t == typeid(QmKRiCADDimensionLinearRadius) || t == typeid(QmKRiDimensionCV5LinearRadius)) return Layout::kRadius;
  if (t == typeid(QmKRiCADDimensionAngle) || t == typeid(QmKRiDimensionCV5Angle)) return Layout::kAngle;
  if (t == typeid(QmKRiCADDimensionForeshortened) || t == typeid(QmKRiDimensionCV5Foreshortened))
    return Layout::kForeshortened;
  if (t == typeid(QmKRiCADDimensionOrdinate) || t == typeid(QmKRiDimensionCV5Ordinate)) return Layout::kOrdinate;
  return Layout::kNone;
}

// The last constructor argument tells the shared layouts the family, false here and true in the
// CV5 overload. The layouts branch on the item's dimension type, so the item must already carry
// it.
int32_t QmDimensionMarkupImport::BuildDimensionGeometry(QmKRiCADDimension& item, const QmMarkupDimension& markup,
                                                        const QmMarkupTessParam& parameters, double& textAngle) {
  QmKRiDimLayoutData data(item, item, false);
  return RunLayout(GetLayout(item), data, markup, parameters, textAngle);
}

int32_t QmDimensionMarkupImport::BuildDimensionGeometry(QmKRiDimensionCV5& item, const QmMarkupDimension& markup,
                                                        const QmMarkupTessParam& parameters, double& textAngle) {
  QmKRiDimLayoutData data(item, item, true);
  return RunLayout(GetLayout(item), data, markup, parameters, textAngle);
}

namespace {

// The item's values from the markup's main and (when its mode shows one)
// dual value part, then its geometry.
template <class Item>
int32_t FillFromMarkup(Item& item, const QmMarkupDimension& m, const QmMarkupTessParam& parameters,
                       double& textAngle) {
  // The order matters: StartValues fills the symbol placement and the types that both MakeValue
  // calls and the layout rely on.
  SymbolPlacement symbols;
  StartValues(item, m, symbols);
  if constexpr (std::is_same_v<Item, QmKRiCADDimension>) item.m_bNotFromDimension = 0;
  if (const QmDimValue* v = m.m_pMainValue.Get()) MakeValue(item, m, *v, true, symbols, parameters);
  // A dual value present in the markup is still left out when the dual value mode is 0.
  if (const QmDimValue* w = m.m_pDualValue.Get(); w != nullptr && item.m_uiDualValueMode != 0)
    MakeValue(item, m, *w, false, symbols, parameters);
  return QmDimensionMarkupImport::BuildDimensionGeometry(item, m, parameters, textAngle) == 0 ? 0 : -1;
}

}  // namespace

int32_t QmDimensionMarkupImport::InitFromMarkup(QmKRiLink& item, const QmCstPtr<QmMarkup>& markup,
                                                const QmMarkupTessParam& parameters, double& textAngle) {
  const QmMarkupDimension* m = AsDimension(markup);
  if (m == nullptr) return -1;
  // A dynamic cast also accepts derived item classes; GetLayout later separates them by exact
  // type. An item of neither family gives -1 and stays unchanged.
  if (auto* cad = dynamic_cast<QmKRiCADDimension*>(&item)) return FillFromMarkup(*cad, *m, parameters, textAngle);
  if (auto* cv5 = dynamic_cast<QmKRiDimensionCV5*>(&item)) return FillFromMarkup(*cv5, *m, parameters, textAngle);
  return -1;
}

// Returns the first integer of the additional data of kind 10201 on the first leader. A missing
// leader, data of another class and an empty list all give -1.
int32_t QmDimensionMarkupImport::GetDatumDimensionCode(const QmMarkup& markup) {
  const QmMarkupLeader* first = markup.m_aLeaders.GetCount() != 0 ? markup.m_aLeaders.GetAt(0) : nullptr;
  if (first == nullptr) return -1;
  const auto* data = dynamic_cast<const QmgAdditionalDataBaseTypes*>(FindAdditionalDataByKind(first, 10201));
  if (data == nullptr || data->m_aiIntegers.Count() == 0) return -1;
  return data->m_aiIntegers[0];
}

// Returns 1 for a markup that is not a datum, before the item is touched, so a caller can tell
// that from a failure (-1).
int32_t QmDimensionMarkupImport::InitFromDatumMarkup(QmKRiCADDimension& item, const QmCstPtr<QmMarkup>& markup,
                                                     const QmMarkupTessParam& parameters, uint32_t type) {
  if (!markup) return -1;
  if (!markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupDatum>())) return 1;
  const auto& datum = static_cast<const QmMarkupDatum&>(*markup);
  item.m_uiDimensionType = type;
  item.m_bNotFromDimension = 1;
  const QmString text = datum.m_sFirstText.GetText() != nullptr ? datum.m_sFirstText : QmString(u"");
  item.SetText(text);
  item.SetMarkupByte(1);
  item.m_uiFrameType = 1;
  const QmStringWithFont none(QmString(u""), QmString(u""));
  item.CreateValue(0, 1.0, QmStringWithFont(text, QmString(u"")), 0, 0, 0.0, 0.0, 0, 0, none, none, none, none, none,
                   none, 1);
  // The frame type is copied by hand because this path does not go through SetValueSettings.
  if (item.m_pValue) item.m_pValue->m_uiFrameType = item.m_uiFrameType;
  const QmMarkupPosition* position = datum.GetPosition();
  if (position == nullptr) return -1;
  // Without leaders there is nothing to draw a line from; the item gets its placement from the
  // datum's own position and no points.
  if (datum.m_aLeaders.GetCount() == 0) return item.ComputePlacement(datum, position, parameters, nullptr) == 0 ? 0 : -1;
  const bool radial = type == 5 || type == 9;
  int32_t kindA = 1, kindB = 1;
  QmgVector2d f0{0.0, 0.0}, f1{0.0, 0.0}, last{0.0, 0.0};
  for (uint32_t i = 0; i < datum.m_aLeaders.GetCount(); ++i) {
    const QmMarkupLeader* leader = datum.m_aLeaders.GetAt(i);
    if (leader == nullptr || leader->m_aPositions.GetCount() == 0) return -1;
    const QmLeaderSymbol* symbol = leader->m_pSymbol.Get();
    int32_t k = symbol != nullptr ? QmKRiLink::MapArrowKind(symbol->m_iKind) : -1;
    // A missing symbol and a kind that maps to -1 both end up as arrow kind 1.
    if (k == -1) k = 1;
    if (i == 0) {
      kindA = k;
      // A single leader of a radial type supplies both arrows; a further leader replaces kindB.
      if (radial) kindB = k;
    } else {
      kindB = k;
    }
    if (item.ComputePlacement(datum, leader->m_aPositions.GetAt(0), parameters, nullptr) != 0) return -1;
    // Walks from the last position to the first. For a radial type with positions p0, p1, p2 the
    // point p2 is added with kindA at index 1, then p1 and p0 with kindB at index 0. Afterwards
    // last is p0.
    bool firstOfWalk = true;
    for (uint32_t n = leader->m_aPositions.GetCount(); n-- > 0;) {
      QmgVector2d p;
      if (!GetPositionPoint2d(leader->m_aPositions.GetAt(n), p)) continue;
      if (radial)
        item.AddDimensionLinePoint(p, firstOfWalk ? kindA : kindB, firstOfWalk ? 1 : 0);
      else
        item.AddExtensionLinePoint(p, i == 0 ? 1 : 0);
      firstOfWalk = false;
      last = p;
      (i == 0 ? f0 : f1) = p;
    }
  }
  QmgVector2d q{0.0, 0.0};
  GetPositionPoint2d(position, q);
  // A radial datum gets a leader from the last point visited to the text position. The other types
  // get a dimension line between the first leader's point and the later leader's, with the same
  // indices as their extension lines.
  if (radial) {
    item.AddLeaderPoint(last, -1);
    item.AddLeaderPoint(q, -1);
  } else {
    item.AddDimensionLinePoint(f0, kindA, 1);
    item.AddDimensionLinePoint(f1, kindB, 0);
  }
  SetTextPosition(item, q);
  return 0;
}
