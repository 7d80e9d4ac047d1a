/*
 * Collects the dimension line, leader, arrows and extension lines of a dimension in the item
 * plane, works out how the arrows stand, and writes the extension lines, line arrows and dimension
 * curve into tessellation data. Adding points creates the arrows and extension lines on demand,
 * while the setters for size, colour, gaps and anchor act only on what already exists, so points
 * come first. Measuring then yields a length and an overflow flag, which the arrow posing combines
 * with the shared arrow position and text placement to give the direction used for drawing. In
 * per-part mode the part drawings live in the tessellation parameters and are rebuilt when the
 * extension lines are drawn, so that step comes before asking where the other lines go.
 */
#include "markup/QmDimensionLineParts.h"

#include <algorithm>
#include <cmath>

#include "graphic/QmRgbColor.h"
#include "markup/QmDimExtentionLine.h"
#include "markup/QmDimLine.h"
#include "markup/QmDimensionDrawingGeometry.h"
#include "markup/QmKRiMarkup.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupTessParam.h"
#include "representation/QmCurve.h"
#include "tessellation/Qm3DWireTessData.h"
#include "tessellation/QmGraphicParameters.h"
#include "tessellation/QmMarkupTessData.h"
#include "tessellation/QmTessData.h"

namespace {

// The arrow kinds an item can carry (the low byte of the kind given).
bool UsableArrowKind(int32_t kind) { return (kind & 0xFF) < 34; }

}  // namespace

// The text position and the centre are not taken over either and start at zero, so a layout has to
// fill them again along with the points. Because the arrows and extension lines are shared,
// reversing an arrow or adding an extension-line point through one object also shows in the other;
// only the line colour gets its own copy.
QmDimensionLineParts::QmDimensionLineParts(const QmDimensionLineParts& other)
    : m_fTextDirection(other.m_fTextDirection),
      m_bTextDirectionSet(other.m_bTextDirectionSet),
      m_fTextGap(other.m_fTextGap),
      m_fTextShift(other.m_fTextShift),
      m_fTextWidth(other.m_fTextWidth),
      m_fTextFrameWidth(other.m_fTextFrameWidth),
      m_fMainTextWidth(other.m_fMainTextWidth),
      m_sArcEndPoint(other.m_sArcEndPoint),
      m_bArcEndPointSet(other.m_bArcEndPointSet),
      m_pArrow1(other.m_pArrow1),
      m_pArrow2(other.m_pArrow2),
      m_pLeaderArrow(other.m_pLeaderArrow),
      m_pExtensionLine1(other.m_pExtensionLine1),
      m_pExtensionLine2(other.m_pExtensionLine2),
      m_pLineColor(other.m_pLineColor ? std::make_unique<QmKRiArrow::Colour>(*other.m_pLineColor) : nullptr),
      m_usSymbol(other.m_usSymbol),
      m_bSymbolAfterValue(other.m_bSymbolAfterValue),
      m_uiDualValueMode(other.m_uiDualValueMode),
      m_uiDimensionType(other.m_uiDimensionType),
      m_ucTextAlignment(other.m_ucTextAlignment),
      m_uiMarkupMode(other.m_uiMarkupMode),
      m_usArrowStyleMode(other.m_usArrowStyleMode),
      m_usArrowPosition(other.m_usArrowPosition),
      m_uiTextPlacement(other.m_uiTextPlacement),
      m_bAngleSupplement(other.m_bAngleSupplement),
      m_bReversed(other.m_bReversed) {}

QmDimensionLineParts::~QmDimensionLineParts() = default;

namespace {

bool IsFinitePoint(const QmgVector2d& p) { return std::isfinite(p.m_dX) && std::isfinite(p.m_dY); }

// An empty array passes, so a dimension without a leader is not refused for lacking points.
bool AreFinitePoints(const QmTArray<QmgVector2d>& points) {
  for (uint32_t i = 0; i < points.GetCount(); ++i)
    if (!IsFinitePoint(points[i])) return false;
  return true;
}

}  // namespace

// An absent extension line passes. For a present one both the main and the secondary points are
// tested; its gaps and anchor are not looked at.
bool QmDimensionLineParts::HasFinitePlaces() const {
  if (!std::isfinite(m_adSymbolSize[0]) || !std::isfinite(m_adSymbolSize[1]) || !IsFinitePoint(m_sCenter) ||
      !IsFinitePoint(m_sArcEndPoint) || !AreFinitePoints(m_aDimensionLinePoints) || !AreFinitePoints(m_aLeaderPoints))
    return false;
  for (const QmKRiDimensionWire* wire : {m_pExtensionLine1.Get(), m_pExtensionLine2.Get()})
    if (wire != nullptr && (!AreFinitePoints(wire->m_aPoints) || !AreFinitePoints(wire->m_aSecondaryPoints)))
      return false;
  return true;
}

// The point is appended before the kind is looked at, so a false result still leaves it in the
// line. A negative kind means no arrow. An end other than 0 or 1 adds the point without an arrow
// and still returns true.
bool QmDimensionLineParts::AddDimensionLinePoint(const QmgVector2d& point, int32_t arrowKind, int32_t end) {
  m_aDimensionLinePoints.Append(point);
  if (arrowKind < 0) return true;
  // Only the low byte counts: 289 is 0x121, whose low byte 33 is accepted, while 34 is refused.
  if (!UsableArrowKind(arrowKind)) return false;
  QmCstPtr<QmKRiArrow>* arrow = end == 0 ? &m_pArrow1 : end == 1 ? &m_pArrow2 : nullptr;
  // The first kind given for an end wins; a later point with another kind leaves the existing
  // arrow as it is.
  if (arrow != nullptr && arrow->Get() == nullptr) *arrow = new QmKRiArrow(static_cast<uint8_t>(arrowKind & 0xFF));
  return true;
}

// As with the dimension line, the point stays even when the kind is refused, and only the first
// usable kind creates the leader's arrow.
bool QmDimensionLineParts::AddLeaderPoint(const QmgVector2d& point, int32_t arrowKind) {
  m_aLeaderPoints.Append(point);
  if (arrowKind < 0) return true;
  if (!UsableArrowKind(arrowKind)) return false;
  if (m_pLeaderArrow.Get() == nullptr) m_pLeaderArrow = new QmKRiArrow(static_cast<uint8_t>(arrowKind & 0xFF));
  return true;
}

// The class of the line is chosen once, when it is made. Later calls refresh the type stored on it
// but cannot turn a plain line into the radius one, so m_uiDimensionType must be set before the
// first extension-line point is added.
QmKRiDimensionWire* QmDimensionLineParts::MakeExtensionLine(int32_t index) {
  QmCstPtr<QmKRiDimensionWire>& line = ExtensionLine(index);
  if (line.Get() == nullptr) {
    if (m_uiDimensionType == 5 || m_uiDimensionType == 9)
      line = new QmKRiDimensionWireRadius;
    else
      line = new QmKRiDimensionWire;
  }
  line->m_uiDimensionType = m_uiDimensionType;
  return line.Get();
}

bool QmDimensionLineParts::AddExtensionLinePoint(const QmgVector2d& point, int32_t index) {
  MakeExtensionLine(index)->AddPoint(point);
  return true;
}

bool QmDimensionLineParts::AddExtensionLineSecondaryPoint(const QmgVector2d& point, int32_t index) {
  MakeExtensionLine(index)->AddSecondaryPoint(point);
  return true;
}

// Unlike the point methods this does not create the line: a gap given before the line's first
// point is dropped silently.
void QmDimensionLineParts::AddExtensionLineGap(double start, double end, int32_t index) {
  if (QmKRiDimensionWire* line = ExtensionLine(index).Get()) line->AddGap(start, end);
}

bool QmDimensionLineParts::SetExtensionLineAnchor(const QmgVector3d& point, int32_t index) {
  QmKRiDimensionWire* line = ExtensionLine(index == 1 ? 1 : 0).Get();
  if (line == nullptr) return false;
  line->m_sAnchor = point;
  line->m_bAnchorSet = 1;
  return true;
}

// An index outside 0 to 2 gives -1, the same as a missing arrow. For example, packed 0x204080
// gives red 0x80, green 0x40 and blue 0x20; the top byte is ignored.
int QmDimensionLineParts::SetArrowColor(uint32_t packed, int32_t index) {
  QmKRiArrow* arrow = index == 0 ? m_pArrow1.Get() : index == 1 ? m_pArrow2.Get() : index == 2 ? m_pLeaderArrow.Get()
                                                                                                : nullptr;
  if (arrow == nullptr) return -1;
  arrow->SetColor(QmKRiArrow::Colour{static_cast<uint8_t>(packed & 0xFF), static_cast<uint8_t>((packed >> 8) & 0xFF),
                                     static_cast<uint8_t>((packed >> 16) & 0xFF)});
  return 0;
}

int QmDimensionLineParts::SetArrowReversed(uint8_t reversed, int32_t index) {
  QmKRiArrow* arrow = index == 1 ? m_pArrow2.Get() : m_pArrow1.Get();
  if (arrow == nullptr) return -1;
  arrow->SetReversed(reversed != 0);
  return 0;
}

// A length or angle within 1e-12 of zero means not given and keeps the arrow's present value, so
// the zero defaults of a collected line end change nothing. A missing arrow is not treated as an
// error.
bool QmDimensionLineParts::SetArrowSize(double length, double angle, int32_t index) {
  QmKRiArrow* arrow = index != 0 ? m_pArrow2.Get() : m_pArrow1.Get();
  if (arrow == nullptr) return true;
  if (std::fabs(length) >= 1e-12) arrow->SetLength(length);
  if (std::fabs(angle) >= 1e-12) arrow->SetAngle(angle);
  return true;
}

// Position 2 reverses both arrows, 3 only the second, 4 only the first, and every other code sets
// both to not reversed. The reversed argument swaps only the line settings, not the arrows.
void QmDimensionLineParts::ApplyExtensionLineSettings(const uint8_t visible[2], const double extension[2],
                                                   const double trim[2], uint16_t arrowPosition, double scale,
                                                   bool reversed) {
  SetArrowReversed(arrowPosition == 2 || arrowPosition == 4, 0);
  SetArrowReversed(arrowPosition == 2 || arrowPosition == 3, 1);
  for (int line = 0; line < 2; ++line) {
    QmKRiDimensionWire* wire = (line == 0 ? m_pExtensionLine1 : m_pExtensionLine2).Get();
    if (wire == nullptr) continue;
    const int k = reversed ? 1 - line : line;
    double first = extension[k];
    // The test is on the settings index, not on the line: for type 16 the first extension setting
    // is dropped, and when reversed it is the second line that ends up without extension.
    if (m_uiDimensionType == 16 && k == 0) first = 0.0;
    wire->m_uiDimensionType = m_uiDimensionType;
    wire->m_bVisible = visible[k];
    wire->ExtendEnd(static_cast<float>(scale * first));
    wire->TrimStart(static_cast<float>(scale * trim[k]));
  }
}

// The ends' points are appended in call order, and DrawLineArrow places the arrow of end 0 at the
// first point and that of end 1 at the last, so end 0 has to be applied first.
void QmDimensionLineParts::ApplyDimLineEnd(const QmKRiDimLineEnd& end, bool withGaps) {
  const int32_t line = end.m_uiEnd == 0 ? 0 : 1;
  // The smaller of the stated and the stored count is used, and a negative count becomes 0: a
  // count of 3 with two stored points reads two.
  const uint32_t count = std::min<uint32_t>(static_cast<uint32_t>(std::max(0, end.m_iPointCount)),
                                            end.m_aPoints.GetCount());
  // Points go in before gaps because the first point creates the line that the gaps attach to.
  for (uint32_t i = 0; i < count; ++i) AddExtensionLinePoint(end.m_aPoints[i], line);
  // Gaps are start and end pairs; a last value without a partner is ignored, so five values give
  // two gaps.
  if (withGaps)
    for (uint32_t i = 0; i + 1 < end.m_aGaps.GetCount(); i += 2)
      AddExtensionLineGap(end.m_aGaps[i], end.m_aGaps[i + 1], line);
  // This call may create the arrow, so it has to precede the size and colour below, which would
  // otherwise find nothing to act on.
  if (count != 0) AddDimensionLinePoint(end.m_aPoints[count - 1], end.m_iArrowKind, line);
  SetArrowSize(end.m_dArrowLength, end.m_dArrowAngle, line);
  if (end.m_bHasColor) {
    uint32_t packed = 0;
    for (int k = 0; k < 3; ++k) {
      const float c = end.m_afColor[k] * 255.0f;
      // The range is tested before the conversion because casting a NaN or out-of-range float to
      // an integer is undefined. A NaN fails both comparisons and gives 0, and the 255 ceiling
      // keeps a channel from spilling into the next: 0.5 becomes 127.5 and then 127.
      const uint32_t byte = c > 0.0f && c < 256.0f ? static_cast<uint32_t>(c) : (c >= 256.0f ? 255u : 0u);
      packed |= byte << (8 * k);
    }
    SetArrowColor(packed, line);
  }
}

// On the false path colour is left untouched, so the caller keeps whatever it held before.
// Otherwise it receives the line style's colour, with each component clamped to 0 to 255 and the
// fraction cut off.
bool QmDimensionLineParts::ApplyExtensionLinePart(const QmDimExtentionLine* part, uint16_t arrowPosition,
                                                  const QmMarkupTessParam& parameters, uint8_t reversed,
                                                  QmKRiArrow::Colour& colour) {
  if (part == nullptr) {
    SetArrowReversed(arrowPosition == 2 || arrowPosition == 4, 0);
    SetArrowReversed(arrowPosition == 2 || arrowPosition == 3, 1);
    return false;
  }
  const uint8_t visible[2] = {part->m_oFirst.m_ucFlag, part->m_oSecond.m_ucFlag};
  const double extension[2] = {part->m_oFirst.m_dFirst, part->m_oSecond.m_dFirst};
  const double trim[2] = {part->m_oFirst.m_dSecond, part->m_oSecond.m_dSecond};
  ApplyExtensionLineSettings(visible, extension, trim, arrowPosition, parameters.GetEffectiveScale(), reversed != 0);
  QmRgbColor style;
  QmKRiMarkup::GetLineStyleColor(part->m_usStyle, style);
  auto byte = [](float c) {
    const float v = c * 255.0f;
    return static_cast<uint8_t>(v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f);
  };
  colour = {byte(style.m_fRed), byte(style.m_fGreen), byte(style.m_fBlue)};
  return true;
}

// The list is packed without holes: with only the second extension line present, its drawing sits
// in slot 0. Anything drawn into the earlier part drawings leaves the list here.
void QmDimensionLineParts::PreparePartDrawings(const QmMarkupTessParam& parameters) const {
  auto& drawings = parameters.m_aLeaderDrawings;
  drawings.clear();
  if (m_pExtensionLine1.Get() != nullptr) drawings.emplace_back(new QmMarkupTessData);
  if (m_pExtensionLine2.Get() != nullptr) drawings.emplace_back(new QmMarkupTessData);
  if (drawings.empty() && (m_aDimensionLinePoints.GetCount() > 1 || m_aLeaderPoints.GetCount() > 1))
    drawings.emplace_back(new QmMarkupTessData);
}

QmMarkupTessData* QmDimensionLineParts::GetExtensionLineDrawing(const QmMarkupTessParam& parameters,
                                                              int32_t index) const {
  // Mirrors the packing of PreparePartDrawings: the second line is in slot 1 only when the first
  // line exists. The extension lines must therefore be the same as when the list was prepared.
  const size_t slot = index == 1 && m_pExtensionLine1.Get() != nullptr ? 1 : 0;
  if ((index == 1 ? m_pExtensionLine2 : m_pExtensionLine1).Get() == nullptr) return nullptr;
  return slot < parameters.m_aLeaderDrawings.size() ? parameters.m_aLeaderDrawings[slot].Get() : nullptr;
}

bool QmDimensionLineParts::IsMeasuredAlongExtensionLine() const {
  return m_uiDimensionType == 5 || (m_uiDimensionType == 9 && m_pArrow1.Get() == nullptr);
}

// Leaves the zeros that MeasureDimensionLine has just written, so a family without its own rule
// reports no length and no overflow.
void QmDimensionLineParts::MeasureAcrossValue(const QmKRiFrame&, double, float&, uint8_t&, double) {}

// The rules are tried in order and the first that applies returns; length and overflow are cleared
// at the start so that an early return leaves both at 0.
void QmDimensionLineParts::MeasureDimensionLine(const QmKRiFrame& frame, double angle, float& length,
                                                uint8_t& overflow, double reverseLimit) {
  length = 0.0f;
  overflow = 0;
  const uint32_t n = m_aDimensionLinePoints.GetCount();
  const QmKRiDimensionWire* e1 = m_pExtensionLine1.Get();
  const QmKRiDimensionWire* e2 = m_pExtensionLine2.Get();
  // An angle lacking one of its extension lines is measured as a line.
  if (m_uiDimensionType == 4 && n >= 2 && e1 != nullptr && e2 != nullptr && e1->m_aPoints.GetCount() >= 2 &&
      e2->m_aPoints.GetCount() >= 2) {
    length = static_cast<float>(Distance2d(m_aDimensionLinePoints[0], m_aDimensionLinePoints[1]));
    return;
  }
  if (!IsMeasuredAlongExtensionLine()) {
    MeasureAcrossValue(frame, angle, length, overflow, reverseLimit);
    return;
  }
  const QmgVector2d text{m_adSymbolSize[0], m_adSymbolSize[1]};
  if (e2 != nullptr && e2->m_aPoints.GetCount() >= 2) {
    const QmgVector2d a = e2->m_aPoints[0], b = e2->m_aPoints[1];
    length = static_cast<float>(Distance2d(a, b));
    // The flag is set when the text position falls in the axis-parallel box around the two points,
    // borders included: for a line from (0, 0) to (10, 10), a text at (5, 5) sets it and one at
    // (12, 5) does not.
    overflow = text.m_dX >= std::fmin(a.m_dX, b.m_dX) && text.m_dX <= std::fmax(a.m_dX, b.m_dX) &&
               text.m_dY >= std::fmin(a.m_dY, b.m_dY) && text.m_dY <= std::fmax(a.m_dY, b.m_dY);
    return;
  }
  // From here on the length stays 0 and only the overflow flag is decided.
  if (m_uiTextPlacement > 1 || n != 2) return;
  // Without the extension line: the value beyond the arc point overflows,
  // unless a leader leaves it at an angle.
  const double d1 = Distance2d(m_sCenter, m_aDimensionLinePoints[1]);
  const double d2 = Distance2d(text, m_sCenter);
  // With the arc point 10 from the centre, a text at distance 12 overflows and one at 8 does not;
  // equal distances count as overflow.
  overflow = d1 <= d2;
  if (d2 < d1 || m_aLeaderPoints.GetCount() < 2) return;
  QmgVector2d a{m_aDimensionLinePoints[0].m_dX - m_aDimensionLinePoints[1].m_dX,
                m_aDimensionLinePoints[0].m_dY - m_aDimensionLinePoints[1].m_dY};
  QmgVector2d b{m_aLeaderPoints[1].m_dX - m_aLeaderPoints[0].m_dX, m_aLeaderPoints[1].m_dY - m_aLeaderPoints[0].m_dY};
  Normalize2dChecked(a);
  Normalize2dChecked(b);
  // The dot product of the unit vectors is the cosine between the line taken from its second to
  // its first point and the leader's first segment. Above 0.1, which is an angle under about 84
  // degrees, the overflow is cleared. A zero-length leader segment gives 0 and keeps it.
  overflow = a.m_dX * b.m_dX + a.m_dY * b.m_dY <= 0.1;
}

// For positions 1 and 2, PoseLineArrow leaves the arrow's own flag alone except on a line measured
// along its extension line, so the flags set here are the ones drawn. Position and flags therefore
// have to change together.
void QmDimensionLineParts::PlaceArrowsByRoom(bool fit) {
  if (!fit) {
    m_usArrowPosition = 2;
    SetArrowReversed(1, 0);
    SetArrowReversed(1, 1);
  } else if (m_uiTextPlacement != 0) {
    m_usArrowPosition = 1;
    SetArrowReversed(0, 0);
    SetArrowReversed(0, 1);
  }
}

// Changes the arrow as well as returning a pose: the reversal flag and the stem may be set on it,
// so it has to run before the arrow is drawn. With fewer than two points the pose is empty and the
// arrow unchanged.
QmDimensionLineParts::LineArrowPose QmDimensionLineParts::PoseLineArrow(QmKRiArrow& arrow, int32_t end, double size,
                                                                        float length, uint8_t overflow, bool hasValue,
                                                                        bool stemOffByValue) const {
  LineArrowPose pose;
  const uint32_t n = m_aDimensionLinePoints.GetCount();
  if (n < 2) return pose;
  if (m_uiDimensionType == 4) {
    const QmKRiDimensionWire* wire = (end != 0 ? m_pExtensionLine2 : m_pExtensionLine1).Get();
    if (wire != nullptr && wire->m_aPoints.GetCount() >= 2) {
      QmgVector2d v{wire->m_aPoints[1].m_dX - wire->m_aPoints[0].m_dX, wire->m_aPoints[1].m_dY - wire->m_aPoints[0].m_dY};
      // With a length of 8, arrows of size 3 need 9 and are turned back, while arrows of size 2
      // need 6 and are not.
      if (m_usArrowPosition == 0 && hasValue && 3.0 * size > length) {
        v = {-v.m_dX, -v.m_dY};
        pose.reversed = true;
      }
      // The quarter turns go opposite ways so that the arrows of the two ends face each other: for
      // an extension line along (1, 0), end 0 gives (0, 1) and end 1 gives (0, -1).
      pose.direction = end == 0 ? QmgVector2d{-v.m_dY, v.m_dX} : QmgVector2d{v.m_dY, -v.m_dX};
    }
  } else {
    if (IsMeasuredAlongExtensionLine() && m_uiTextPlacement <= 1) {
      // Overflow and outside placement cancel each other: either one alone reverses the arrow,
      // both together do not.
      pose.reversed = (overflow != 0) != (m_usArrowPosition == 2);
      arrow.SetReversed(pose.reversed);
    } else {
      // -1 stands for no rule: positions other than 0 and 5 keep the reversal the arrow already
      // has.
      int rule = -1;
      if (m_usArrowPosition == 0) rule = m_usArrowStyleMode;
      if (m_usArrowPosition == 5) rule = 1;
      if (rule == 0) arrow.SetReversed(overflow != 0);
      if (rule == 1) arrow.SetReversed(false);
      if (rule == 2) arrow.SetReversed(true);
      pose.reversed = m_usArrowPosition == 2 ? overflow == 0 : (rule == 0 && overflow != 0);
    }
    // The direction runs from the arrow's own end towards the neighbouring point, so both arrows
    // are given a direction into the line.
    const QmgVector2d& a = end == 1 ? m_aDimensionLinePoints[n - 1] : m_aDimensionLinePoints[0];
    const QmgVector2d& b = end == 1 ? m_aDimensionLinePoints[n - 2] : m_aDimensionLinePoints[1];
    pose.direction = {b.m_dX - a.m_dX, b.m_dY - a.m_dY};
  }
  Normalize2dChecked(pose.direction);
  if (stemOffByValue && m_uiTextPlacement <= 1) {
    const QmgVector2d first = m_aDimensionLinePoints[0], last = m_aDimensionLinePoints[n - 1];
    QmgVector2d u{last.m_dX - first.m_dX, last.m_dY - first.m_dY};
    Normalize2dChecked(u);
    // t is the distance of the text position along the line from its first point. For a line from
    // (0, 0) to (10, 0), a text at x = -2 takes the stem off the first arrow, one at x = 12 off
    // the last, and one in between changes neither.
    const double t = u.m_dX * (m_adSymbolSize[0] - first.m_dX) + u.m_dY * (m_adSymbolSize[1] - first.m_dY);
    if ((end != 1 && t < 0.0) || (end == 1 && t > Distance2d(first, last))) arrow.m_ucStem = 0;
  }
  return pose;
}

// Moves the drawing origin to the line's end and turns it, so the arrow is drawn in its own axes.
// The push and pop keep those moves from reaching whatever is drawn next. Without points nothing
// is drawn and nothing is cut back.
double QmDimensionLineParts::DrawLineArrow(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                           QmMarkupDrawingState& state, QmKRiArrow& arrow, int32_t end,
                                           const QmgVector2d& direction, double size, bool noOverrun,
                                           bool turn) const {
  const uint32_t n = m_aDimensionLinePoints.GetCount();
  if (n == 0) return 0.0;
  const QmgVector2d& origin = end == 1 ? m_aDimensionLinePoints[n - 1] : m_aDimensionLinePoints[0];
  state.PushMatrix();
  state.Translate(origin.m_dX, origin.m_dY, 0.0);
  // A zero direction, as PoseLineArrow gives for an angle without its extension line, has no angle
  // to turn by, so the arrow keeps the current axes. Otherwise (0, 1) gives 90 degrees.
  if (turn && (direction.m_dX != 0.0 || direction.m_dY != 0.0))
    state.RotateZ(std::atan2(direction.m_dY, direction.m_dX) * 180.0 / 3.14159265358979323846);
  const double back = arrow.Draw(tess, parameters, state, static_cast<float>(size), noOverrun);
  state.PopMatrix();
  return back;
}

// The kind test has to come before the static_cast, which does no check of its own.
QmCurve* QmDimensionLineParts::GetDimensionCurve(const QmMarkup* source) const {
  if ((m_uiDimensionType != 3 && m_uiDimensionType != 17) || source == nullptr ||
      !source->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupDimension>()))
    return nullptr;
  const QmDimLine* line = static_cast<const QmMarkupDimension*>(source)->m_pLine.Get();
  return line != nullptr ? line->m_pCurve.Get() : nullptr;
}

bool QmDimensionLineParts::DrawDimensionCurve(QmMarkupTessData& tess, QmCurve& curve) {
  // The curve's points: those of the tessellation it holds, else those a
  // default request computes (the request then holds them).
  const QmTArray<float>* xyz = nullptr;
  // Lives at function scope because xyz may point into the result it holds; declared inside the
  // branch, it would be destroyed before the loop reads the coordinates.
  QmGraphicParameters request;
  if (auto* held = dynamic_cast<Qm3DWireTessData*>(curve.GetTessellation())) {
    xyz = &held->GetCoordinates();
  } else if (curve.ComputeTessellation(request) == 0) {
    if (const QmTessData* computed = request.m_pPreviousResult.Get())
      if (const QmPoolOfPoints* pool = computed->GetPoolOfPoints()) xyz = pool->GetCoordinates();
  }
  // The coordinates are flat x, y, z triples, and the division drops an incomplete last one: seven
  // floats count as two points.
  const uint32_t n = xyz != nullptr ? xyz->GetCount() / 3 : 0;
  if (n < 2) return false;
  tess.BeginPolyline();
  for (uint32_t i = 0; i < n; ++i) tess.AddPointFloats((*xyz)[3 * i], (*xyz)[3 * i + 1], (*xyz)[3 * i + 2]);
  tess.EndEntity();
  return true;
}

void QmDimensionLineParts::DrawExtensionLines(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                              QmMarkupDrawingState& state, const QmMatrix& placement,
                                              const std::function<void(QmMarkupTessData&)>& colour) const {
  const bool perPart = parameters.m_bPerLeader;
  // Must come before the lookup of any part drawing below. It also empties the list, so a
  // dimension line or leader drawn into slot 0 beforehand would be lost from it.
  if (perPart) PreparePartDrawings(parameters);
  for (int32_t index : {0, 1}) {
    const QmKRiDimensionWire* wire = (index == 1 ? m_pExtensionLine2 : m_pExtensionLine1).Get();
    // An extension line without points is skipped, yet its part drawing still takes a slot, since
    // the slots go by the existence of the lines.
    if (wire == nullptr || wire->m_aPoints.GetCount() == 0) continue;
    QmMarkupTessData* part = perPart ? GetExtensionLineDrawing(parameters, index) : nullptr;
    if (part != nullptr) colour(*part);
    wire->Draw(part != nullptr ? *part : tess, parameters, state, placement);
  }
}

// Slot 0 is the drawing of the first extension line present, so the dimension line and leader join
// it; without extension lines it is the one made just for them. When tess is returned, colour is
// not called and the caller's own colouring applies.
QmMarkupTessData& QmDimensionLineParts::GetLinesDrawing(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                                        const std::function<void(QmMarkupTessData&)>& colour) {
  QmMarkupTessData* part = parameters.m_bPerLeader && !parameters.m_aLeaderDrawings.empty()
                               ? parameters.m_aLeaderDrawings[0].Get()
                               : nullptr;
  if (part == nullptr) return tess;
  colour(*part);
  return *part;
}
