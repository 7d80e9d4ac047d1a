/*
 * Lays out one dimension markup: its leaders become the points of two line ends, and its settings
 * decide the angle, position, alignment and leader of the value. The two end records, the
 * direction between them and the swapped flag are the shared state that nearly every later step
 * reads. CollectExtensionLines fills the ends, OrderDimLineEnds may exchange them, and
 * ReadDimLineSettings takes the direction from the ends as they then stand, so those steps come
 * before the jogs and the text placement. Results go to the item piece by piece, with alignment
 * and modes written last by ApplyDimLineSettings. The Cv5 flag picks between two sets of rules in
 * most steps.
 */
#include "markup/tess/QmKRiDimLayoutData.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "graphic/QmRgbColor.h"
#include "markup/QmDimExtentionLine.h"
#include "markup/QmDimFunnel.h"
#include "markup/QmDimLine.h"
#include "markup/QmKRiLink.h"
#include "markup/QmKRiMarkup.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupPosition.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/tess/QmMarkupGeometryHelpers.h"
#include "markup/tess/QmMarkupLayoutHelpers.h"
#include "markup/tess/QmPlaneVectorOps.h"

namespace {

using qm::plane::Add;
using qm::plane::Length;
using qm::plane::Mul;
using qm::plane::Sub;

constexpr double kPi = 3.14159265358979323846;

double Radians(double degrees) { return degrees * kPi / 180.0; }

// Channels are scaled by 255 and truncated, not rounded, so 0.5 gives 127.
QmKRiArrow::Colour ColourOfStyle(uint16_t style) {
  QmRgbColor rgb;
  QmKRiMarkup::GetLineStyleColor(style, rgb);
  const auto byte = [](float c) { return static_cast<uint8_t>(static_cast<int32_t>(c * 255.0f) & 0xFF); };
  return {byte(rgb.m_fRed), byte(rgb.m_fGreen), byte(rgb.m_fBlue)};
}

// A colour word (red in the low byte); false for the word of no colour.
bool UnpackColourWord(int32_t word, float out[3]) {
  // The test comes before unpacking because -1 has all bits set and would otherwise read as white.
  // The caller's colour stays untouched in that case.
  if (word == -1) return false;
  // The top byte is ignored: 0x00804020 gives 32, 64 and 128, each divided by 255, for red, green
  // and blue.
  const auto packed = static_cast<uint32_t>(word);
  for (int k = 0; k < 3; ++k) out[k] = static_cast<float>((packed >> (8 * k)) & 0xFFu) / 255.0f;
  return true;
}

// The end record's arrow from a dimension-line symbol: kind, colour,
// length at the layout scale and angle.
void SetArrowFromMarkup(QmKRiDimLineEnd& end, const QmDimLineSymbol& symbol, const QmMarkupTessParam& parameters) {
  end.m_iArrowKind = QmKRiLink::MapMarkupArrowKind(&symbol);
  if (UnpackColourWord(symbol.m_iColor, end.m_afColor)) end.m_bHasColor = true;
  // A size or angle that is not a number leaves the arrow's default.
  const double length = static_cast<double>(symbol.m_fSize) * QmKRiDimLayoutData::LayoutScale(parameters);
  // The product is tested, not the size alone, so a scale that is not finite also ends in length
  // 0.
  end.m_dArrowLength = std::isfinite(length) ? length : 0.0;
  end.m_dArrowAngle = std::isfinite(symbol.m_fAngle) ? static_cast<double>(symbol.m_fAngle) : 0.0;
}

// The whole record moves: points, gaps, arrow and end number. A caller that wants numbers by place
// has to set them again afterwards.
void Swap(QmKRiDimLineEnd& a, QmKRiDimLineEnd& b) {
  QmKRiDimLineEnd t = a;
  a = b;
  b = t;
}

}  // namespace

// ---- the markup's fields --------------------------------------------------------------

QmDimensionMarkupFields::QmDimensionMarkupFields(const QmMarkupDimension& markup)
    : m_uiAnchorMode(markup.m_uiVectorCode),
      m_sTextOffset(markup.m_adVector[0], markup.m_adVector[1]),
      m_usTextSideMode(markup.m_usWord) {}

QmDimensionMarkupFields::ArrowSettings QmDimensionMarkupFields::GetArrowSettings(const QmDimLine* line) {
  ArrowSettings s;
  if (line == nullptr) return s;
  s.m_usLineStyle = line->m_usColor;
  s.m_usArrowPosition = line->m_usLineWord;
  s.m_uiRadiusMode = line->m_uiKind;
  s.m_uiTextPlacement = line->m_uiLineValue;
  s.m_dAngleOffset = line->m_dLineReal;
  return s;
}

// The kind is checked before the cast, since only a 2d position has the point read here. When a
// coordinate is not finite the result is false although out has already been written.
bool GetPositionPoint2d(const QmMarkupPosition* position, QmgVector2d& out) {
  if (position == nullptr || !position->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupPosition2d>())) return false;
  const auto* p = static_cast<const QmMarkupPosition2d*>(position);
  out = QmgVector2d(p->m_adPoint[0], p->m_adPoint[1]);
  return std::isfinite(out.m_dX) && std::isfinite(out.m_dY);
}

bool HasPositionPlacement(const QmMarkupPosition* position) {
  return position != nullptr && position->GetSurface() != nullptr;
}

// ---- the record ---------------------------------------------------------------------

QmKRiDimLayoutData::QmKRiDimLayoutData(QmKRiLink& link, QmDimensionLineParts& parts, bool cv5)
    : m_oLink(link), m_oItem(parts), m_bCv5(cv5) {}

// The index is bounded by both the counted points and the stored ones: a count of 3 over two
// stored points gives the second. An end without points gives the origin, which looks the same as
// a real point there.
QmgVector2d QmKRiDimLayoutData::LastPoint(const QmKRiDimLineEnd& end) {
  const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(std::max(0, end.m_iPointCount)), end.m_aPoints.GetCount());
  return n == 0 ? QmgVector2d{0.0, 0.0} : end.m_aPoints[n - 1];
}

double QmKRiDimLayoutData::LayoutScale(const QmMarkupTessParam& parameters) { return parameters.GetEffectiveScale(); }

// The factor is used as a divisor for the default leader length, so zero, nearly zero and
// non-finite values become 1.
double QmKRiDimLayoutData::LayoutUnitFactor(const QmMarkupTessParam& parameters) {
  const double uf = parameters.m_dUnitFactor;
  return std::fabs(uf) < 1e-12 || !std::isfinite(uf) ? 1.0 : uf;
}

void QmKRiDimLayoutData::SetLineColor(const QmKRiArrow::Colour& colour) {
  m_oItem.m_pLineColor = std::make_unique<QmKRiArrow::Colour>(colour);
}

// Leader 0 feeds the first end and leader 1 the second. The result is -1 when the markup has no
// placement or no leader contributes; the point counts are then not set.
int32_t QmKRiDimLayoutData::CollectExtensionLines(const QmMarkupDimension& markup,
                                                  const QmMarkupTessParam& parameters) {
  if (!HasPositionPlacement(markup.GetPosition()) || markup.m_aLeaders.GetCount() == 0) return -1;
  bool contributed = false;
  for (uint32_t i = 0; i < markup.m_aLeaders.GetCount(); ++i) {
    const QmMarkupLeader* leader = markup.m_aLeaders.GetAt(i);
    if (leader == nullptr || leader->m_aPositions.GetCount() == 0) continue;
    if (!HasPositionPlacement(leader->m_aPositions.GetAt(0))) continue;
    // Only the first leader computes the link's placement. If that fails, leader 0 is skipped, but
    // leader 1 can still supply its end.
    if (i == 0 && m_oLink.ComputePlacement(markup, leader->m_aPositions.GetAt(0), parameters, nullptr) != 0)
      continue;
    contributed = true;
    // Leaders past the second count as a contribution, yet give no points.
    if (i > 1) continue;
    QmKRiDimLineEnd& end = i == 0 ? m_sEnd1 : m_sEnd2;
    // Positions are stored in reverse, A, B, C becoming C, B, A, so that the leader's first
    // position ends up where LastPoint finds it. The countdown tests k before decrementing it,
    // which lets the unsigned index stop at 0 without wrapping into the loop body.
    for (uint32_t k = leader->m_aPositions.GetCount(); k-- > 0;) {
      QmgVector2d p;
      if (GetPositionPoint2d(leader->m_aPositions.GetAt(k), p)) end.m_aPoints.Append(p);
    }
    if (!m_bCv5) end.m_aGaps = leader->m_adPoints;
    // A chained leader gives the secondary points of the same extension line; the index i tells
    // the item which end they belong to.
    const QmMarkupLeader* second = leader->m_pNextLeader.Get();
    if (second != nullptr && second->m_aPositions.GetCount() != 0 &&
        HasPositionPlacement(second->m_aPositions.GetAt(0)))
      for (uint32_t k = second->m_aPositions.GetCount(); k-- > 0;) {
        QmgVector2d p;
        if (GetPositionPoint2d(second->m_aPositions.GetAt(k), p))
          m_oItem.AddExtensionLineSecondaryPoint(p, static_cast<int32_t>(i));
      }
  }
  if (!contributed) return -1;
  m_sEnd1.m_iPointCount = static_cast<int32_t>(m_sEnd1.m_aPoints.GetCount());
  m_sEnd2.m_iPointCount = static_cast<int32_t>(m_sEnd2.m_aPoints.GetCount());
  m_sEnd2.m_uiEnd = 1;
  if (m_oLink.HasPlacement()) GetPositionPoint2d(markup.GetPosition(), m_sMarkupPosition);
  return 0;
}

// Puts the ends in a standard order, so that the dimension line runs mainly rightwards or upwards,
// and records whether they were exchanged against the markup's order.
int32_t QmKRiDimLayoutData::OrderDimLineEnds() {
  QmgVector2d e{0.0, 0.0};
  if (m_sEnd1.m_iPointCount >= 2)
    e = Sub(m_sEnd1.m_aPoints[1], m_sEnd1.m_aPoints[0]);
  else if (m_sEnd2.m_iPointCount >= 2)
    e = Sub(m_sEnd2.m_aPoints[1], m_sEnd2.m_aPoints[0]);
  const QmgVector2d d = Sub(LastPoint(m_sEnd2), LastPoint(m_sEnd1));
  // The sign of the cross product tells the side: with d = (10, 0), an extension direction of (0,
  // 5) gives 50 and keeps the flag, while (0, -5) gives -50 and clears it.
  if (Length(e) > 0.0 && d.m_dX * e.m_dY - e.m_dX * d.m_dY < 0.0) m_bExtensionOnLeft = 0;
  bool swap = false;
  if (m_bCv5) {
    swap = d.m_dX < -0.001 || (std::fabs(d.m_dX) < 0.001 && d.m_dY < -0.001);
  } else {
    // Lines within 0.01 radian of horizontal are ordered by x, the others by y. For d = (-10,
    // 0.05) x decides and the ends swap; for (-10, 5) y decides and they stay. Coinciding last
    // points have length 0, which skips the division and never swaps.
    const double len = Length(d);
    const double c = len > 0.0 ? -d.m_dX / len : 0.0;
    if (len > 0.0 && std::fabs(c) >= std::cos(0.01))
      swap = d.m_dX < 0.0;
    else
      swap = d.m_dY < 0.0;
  }
  if (!swap) return 0;
  Swap(m_sEnd1, m_sEnd2);
  if (m_bCv5) {
    // With Cv5 the end number follows the place in the record; otherwise each end keeps the number
    // it had in the markup.
    m_sEnd1.m_uiEnd = 0;
    m_sEnd2.m_uiEnd = 1;
  }
  m_bEndsSwapped ^= 1u;
  // Exchanging the ends reverses the direction, so what lay on its left now lies on its right.
  m_bExtensionOnLeft ^= 1u;
  return 0;
}

// Returns -1 without a dimension line, before any setting is changed. Angles are handled in
// degrees until the two conversions further down and are radians for the later steps.
int32_t QmKRiDimLayoutData::ReadDimLineSettings(const QmMarkupDimension& markup,
                                                const QmMarkupTessParam& parameters) {
  const QmDimLine* line = markup.m_pLine.Get();
  if (line == nullptr) return -1;
  const QmDimensionMarkupFields fields(markup);
  const QmDimensionMarkupFields::ArrowSettings s = QmDimensionMarkupFields::GetArrowSettings(line);
  m_usLineStyle = s.m_usLineStyle;
  m_usArrowPosition = s.m_usArrowPosition;
  m_uiRadiusMode = s.m_uiRadiusMode;
  m_uiTextPlacement = s.m_uiTextPlacement;
  m_dAngleOffset = std::isfinite(s.m_dAngleOffset) ? s.m_dAngleOffset : 0.0;
  // Placements 2 and 3 do not keep arrow position 0; it becomes 1 here, and ApplyDimLineSettings
  // passes that value on.
  if (m_usArrowPosition == 0 && (m_uiTextPlacement == 2 || m_uiTextPlacement == 3)) m_usArrowPosition = 1;
  if (m_usLineStyle != 65535) SetLineColor(ColourOfStyle(m_usLineStyle));
  if (m_dAngleOffset < 0.0) m_dAngleOffset += 360.0;
  // Symbols go to the ends as they stand now. As a swap moves arrows along with points, running
  // this before or after OrderDimLineEnds changes which end gets which symbol.
  if (line->m_pFirstSymbol) SetArrowFromMarkup(m_sEnd1, *line->m_pFirstSymbol, parameters);
  if (line->m_pSecondSymbol) SetArrowFromMarkup(m_sEnd2, *line->m_pSecondSymbol, parameters);
  if (const QmDimLineSymbol* leaderArrow = line->m_pThirdSymbol.Get()) {
    m_iLeaderArrowKind = QmKRiLink::MapMarkupArrowKind(leaderArrow);
    float c[3];
    if (UnpackColourWord(leaderArrow->m_iColor, c))
      m_pLeaderArrowColor = std::make_unique<QmKRiArrow::Colour>(QmKRiArrow::Colour{
          static_cast<uint8_t>(c[0] * 255.0f), static_cast<uint8_t>(c[1] * 255.0f), static_cast<uint8_t>(c[2] * 255.0f)});
  }
  m_uiAnchorMode = fields.m_uiAnchorMode;
  m_sTextOffset = fields.m_sTextOffset;
  if (!std::isfinite(m_sTextOffset.m_dX)) m_sTextOffset.m_dX = 0.0;
  // Only the second offset is scaled here. The first stays as read and is used unscaled by
  // ShiftTextPosition.
  m_sTextOffset.m_dY = std::isfinite(m_sTextOffset.m_dY) ? m_sTextOffset.m_dY * LayoutScale(parameters) : 0.0;
  m_dLeaderLength = 0.0;
  m_ucTextAlignment = 1;
  m_bAlignmentFixed = 0;
  // Placements 1 and 3 take their orientation and leader length from the line's value record; the
  // others use mode 6 with the line's own angle offset. Without a record, mode and angle keep the
  // values they had.
  if (m_uiTextPlacement != 1 && m_uiTextPlacement != 3) {
    m_uiOrientationMode = 6;
    m_dOrientationAngle = m_dAngleOffset;
  } else {
    if (const QmDimLine::ValueRecord* orientation = line->m_pValueRecord.get()) {
      m_uiOrientationMode = orientation->m_uiCode;
      m_dOrientationAngle = std::isfinite(orientation->m_dFirst) ? orientation->m_dFirst : 0.0;
      m_dLeaderLength = std::isfinite(orientation->m_dSecond) ? orientation->m_dSecond : 0.0;
      if (m_dOrientationAngle < 0.0) m_dOrientationAngle += 360.0;
    }
    m_ucTextAlignment = 0;
  }
  m_dAngleOffset = Radians(m_dAngleOffset);
  m_dOrientationAngle = Radians(m_dOrientationAngle);
  // This has to follow the reading of the third symbol, which would otherwise set a kind again.
  if (m_uiTextPlacement == 1) m_iLeaderArrowKind = -1;
  // Here the text offset doubles as the leader length, replacing the 0 set above.
  if (m_bCv5 && m_uiTextPlacement == 2) m_dLeaderLength = m_sTextOffset.m_dX;
  // With an end lacking points, LastPoint would give the origin and a false direction, so the
  // earlier direction is kept.
  if (m_sEnd1.m_iPointCount > 0 && m_sEnd2.m_iPointCount > 0) {
    m_sDirection = Sub(LastPoint(m_sEnd2), LastPoint(m_sEnd1));
    Normalize2d(m_sDirection);
  }
  if (m_bCv5) return 0;
  m_bUseMarkupPosition = fields.m_bPositionFlag ? 0 : 1;
  // The markup position is compared with both extension lines: not clockwise of the first gives
  // alignment 2, clockwise of the second gives 0, and between them the 1 set above remains.
  if (m_uiTextPlacement == 0 && fields.m_usTextSideMode == 0 && m_bUseMarkupPosition != 0 &&
      m_sEnd1.m_iPointCount >= 2) {
    if (!IsClockwise2d(m_sEnd1.m_aPoints[0], m_sEnd1.m_aPoints[1], m_sMarkupPosition)) {
      m_ucTextAlignment = 2;
      return 0;
    }
    if (m_sEnd2.m_iPointCount >= 2 && IsClockwise2d(m_sEnd2.m_aPoints[0], m_sEnd2.m_aPoints[1], m_sMarkupPosition))
      m_ucTextAlignment = 0;
  }
  return 0;
}

// Adds a jog to one or both extension lines. A missing or non-finite jog is no error: the result
// is 0 and the points stay as they are.
int32_t QmKRiDimLayoutData::JogExtensionLines(const QmMarkupDimension& markup) {
  const QmDimExtentionLine* part = markup.m_pExtensionLine.Get();
  const QmDimFunnel* jog = part != nullptr ? part->m_pFunnel.Get() : nullptr;
  if (jog == nullptr || !std::isfinite(jog->m_dAngle) || !std::isfinite(jog->m_dHeight) ||
      !std::isfinite(jog->m_dWidth))
    return 0;
  QmgVector2d direction = m_sDirection;
  // Cv5 derives the direction afresh from the ends; otherwise the one left by ReadDimLineSettings
  // is used, so that call must come first.
  if (m_bCv5) {
    if (m_sEnd1.m_iPointCount < 1 || m_sEnd2.m_iPointCount < 1) return 0;
    direction = Sub(LastPoint(m_sEnd2), LastPoint(m_sEnd1));
    Normalize2d(direction);
  }
  // The selector names the ends in the markup's order.
  const bool firstMarkupEnd = jog->m_usKind != 1;
  // Kind 0 means the first end only, 1 the second only, and other kinds both. After a swap the
  // markup's first end sits in m_sEnd2, so kind 0 then jogs that one.
  const bool secondMarkupEnd = jog->m_usKind != 0;
  const bool jog1 = m_bEndsSwapped != 0 ? secondMarkupEnd : firstMarkupEnd;
  const bool jog2 = m_bEndsSwapped != 0 ? firstMarkupEnd : secondMarkupEnd;
  const auto apply = [&](QmKRiDimLineEnd& end, const QmgVector2d& d) {
    const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(std::max(0, end.m_iPointCount)), end.m_aPoints.GetCount());
    std::vector<QmgVector2d> points(end.m_aPoints.GetData(), end.m_aPoints.GetData() + n);
    const uint32_t count = InsertLeaderJog(d, jog->m_ucOption != 0, jog->m_dAngle, jog->m_dHeight, jog->m_dWidth, points);
    if (count != n + 2) return;
    // The jog's start and knee go in before the moved last point; points
    // past the counted ones stay after it.
    end.m_aPoints[n - 1] = points[n + 1];
    // Both points go in at the same index, the later one first. With points A, B and a jog J, K,
    // the array runs A, B', then A, K, B', then A, J, K, B'.
    InsertPointAt(end.m_aPoints, n - 1, points[n]);
    InsertPointAt(end.m_aPoints, n - 1, points[n - 1]);
    end.m_iPointCount = static_cast<int32_t>(count);
  };
  if (jog1) apply(m_sEnd1, direction);
  // The direction is reversed so that each end's jog is given the direction towards the other end.
  if (jog2) apply(m_sEnd2, Mul(direction, -1.0));
  return 0;
}

// The ends are handed over as they stand, so ordering, arrow settings and jogs have to be finished
// by now.
int32_t QmKRiDimLayoutData::ApplyDimLineEnds() {
  m_oItem.ApplyDimLineEnd(m_sEnd1, !m_bCv5);
  m_oItem.ApplyDimLineEnd(m_sEnd2, !m_bCv5);
  return 0;
}

// Derives the text angle in radians from placement and orientation mode, then writes it to the
// item and picks an alignment. Modes without a case, such as 2 and 5, leave the previous angle in
// place.
int32_t QmKRiDimLayoutData::ComputeTextAngle(const QmMarkupTessParam& parameters) {
  (void)parameters;  // the parameters carry no rotation of the view: a = 0
  const double a = 0.0;
  const uint32_t o = m_uiOrientationMode;
  if (m_uiTextPlacement == 2) {
    m_dTextAngle = m_dLineAngle + m_dAngleOffset;
  } else {
    // Mirrors the angle for a negative leader length and again when the left flag is clear, then
    // adds the line angle. A base of 30 degrees becomes 150, then 210, and 220 on a line at 10
    // degrees.
    const auto turned = [&](double base) {
      if (m_dLeaderLength < -0.0001) base = kPi - base;
      if (m_bExtensionOnLeft == 0) base = 2.0 * kPi - base;
      return base + m_dLineAngle;
    };
    switch (o) {
      case 0: m_dTextAngle = -Radians(a); break;
      case 1: m_dTextAngle = kPi / 2.0 - Radians(a); break;
      case 3: m_dTextAngle = 0.0; break;
      case 4: m_dTextAngle = kPi / 2.0; break;
      case 6: m_dTextAngle = m_bCv5 ? m_dLineAngle : turned(0.0); break;
      case 7: m_dTextAngle = turned(kPi / 2.0); break;
      case 8: m_dTextAngle = turned(m_dOrientationAngle); break;
      default: break;
    }
  }
  const bool chooseNearest = m_uiTextPlacement == 3 && (!m_bCv5 || (o != 6 && o != 7 && o != 8));
  if (chooseNearest) {
    // The text may be turned by half a turn to come nearer to the leader's angle: 0 against 170
    // degrees becomes 180. Cv5 first brings both into the range -180 to 180, so a leader at 350
    // counts as -10 and the text stays at 0.
    double c = m_dLineAngle + m_dAngleOffset;
    double t = m_dTextAngle;
    if (m_bCv5) {
      while (c > kPi) c -= 2.0 * kPi;
      while (c < -kPi) c += 2.0 * kPi;
      while (t > kPi) t -= 2.0 * kPi;
      while (t < -kPi) t += 2.0 * kPi;
    }
    if (std::fabs(t + kPi - c) < std::fabs(t - c))
      t += kPi;
    else if (std::fabs(t - kPi - c) < std::fabs(t - c))
      t -= kPi;
    if (m_bCv5) {
      while (t > 2.0 * kPi) t -= 2.0 * kPi;
      while (t < 0.0) t += 2.0 * kPi;
    }
    m_dTextAngle = t;
  }
  // In these cases the item's text direction is left alone, but m_dTextAngle still holds the new
  // angle, and the alignment below and ApplyDimLineSettings use it.
  const bool keepDirection = m_bCv5 && (o == 7 || o == 8) && m_uiTextPlacement != 2 && m_uiTextPlacement != 3;
  if (!keepDirection) {
    m_oItem.m_fTextDirection = static_cast<float>(m_dTextAngle);
    m_oItem.m_bTextDirectionSet = 1;
  }
  // Angles above 90 and up to 270 degrees give 2, so exactly 90 gives 0. This replaces the
  // alignment chosen by ReadDimLineSettings.
  m_ucTextAlignment = m_dTextAngle > kPi / 2.0 && m_dTextAngle <= 3.0 * kPi / 2.0 ? 2 : 0;
  return 0;
}

// Moves p along the dimension line by the signed text offset, from a base chosen by dimension type
// and side mode. Types without a branch of their own are handled only for placement 0; otherwise p
// comes back unchanged.
int32_t QmKRiDimLayoutData::ShiftTextPosition(const QmMarkupDimension& markup, QmgVector2d& p) {
  const double s = m_sTextOffset.m_dX;
  const QmgVector2d& d = m_sDirection;
  const uint16_t m = QmDimensionMarkupFields(markup).m_usTextSideMode;
  const uint32_t t = m_oItem.m_uiDimensionType;
  const QmgVector2d e1 = LastPoint(m_sEnd1), e2 = LastPoint(m_sEnd2);
  const bool swapped = m_bEndsSwapped != 0;
  const auto along = [&](const QmgVector2d& base, double k) { return Add(base, Mul(d, k * s)); };
  const bool group2 = t == 2 || t == 10 || t == 11 || t == 12;
  if (t == 5) {
    // With the second end at 10, direction (1, 0) and an offset of 3, mode 1 gives 7 and the other
    // modes 13.
    p = m == 1 ? along(e2, -1.0) : along(e2, 1.0);
    if (!m_bCv5 || m_uiTextPlacement == 0) {
      const bool u = m_dLineAngle < kPi / 2.0 || (m_dLineAngle > 3.0 * kPi / 2.0 && m_dLineAngle < 2.0 * kPi);
      if (m == 0) {
        m_ucTextAlignment = u ? 0 : 2;
        // A negative offset lands on the opposite side of the end, so the alignment is mirrored
        // with it.
        if (s < 0.0) m_ucTextAlignment = m_ucTextAlignment == 0 ? 2 : 0;
      } else if (m == 1) {
        m_ucTextAlignment = u ? 2 : 0;
      } else {
        m_ucTextAlignment = u ? 0 : 2;
      }
      // Makes ApplyDimLineSettings ignore the markup's justification in favour of the alignment
      // found here.
      if (m_bCv5) m_bAlignmentFixed = 1;
    }
  } else if (t >= 6 && t <= 8) {
    // The base is the markup's second end, which is e1 after a swap, and the sign follows. For
    // ends at 0 and 10 and an offset of 3, mode 2 goes outwards, to 13 or, swapped, to -3; other
    // modes go inwards, to 7 or 3.
    const double k = m == 2 ? (swapped ? -1.0 : 1.0) : (swapped ? 1.0 : -1.0);
    p = along(swapped ? e1 : e2, k);
  } else if (t == 9) {
    p = along(Mul(Add(e1, e2), 0.5), 1.0);
  } else if (t == 18) {
    p = along(swapped ? e1 : e2, swapped ? 1.0 : -1.0);
  } else if (m_uiTextPlacement == 0) {
    if (m_bCv5) {
      if (m == 0 || m == 1)
        p = along(p, 1.0);
      else
        m_ucTextAlignment = group2 ? 2 : (swapped ? 0 : 2);
    } else if (m == 0) {
      // The sign rule is opposite for the two families: group2 types and type 3 go backwards when
      // swapped, the rest when not swapped.
      const bool f = (group2 || t == 3) ? swapped : !swapped;
      p = along(p, f ? -1.0 : 1.0);
    } else if (m == 1) {
      p = along(p, group2 ? 1.0 : (swapped ? -1.0 : 1.0));
    } else if (group2) {
      p = along(e1, -1.0);
      m_ucTextAlignment = 2;
    } else {
      // Measured outwards from the markup's first end: for ends at 0 and 10 and an offset of 3
      // this is -3, or 13 after a swap.
      p = along(swapped ? e2 : e1, swapped ? 1.0 : -1.0);
      m_ucTextAlignment = swapped ? 0 : 2;
    }
  }
  return 0;
}

// Sets the value's position and, where needed, the leader to it. Placement 0 without Cv5 and
// placement 1 with Cv5 need two points of the item's dimension line and return -1 without them.
int32_t QmKRiDimLayoutData::PlaceValueAndLeader(const QmMarkupDimension& markup, const QmMarkupTessParam& parameters,
                                                const QmgVector2d& p) {
  const double sc = LayoutScale(parameters);
  const double uf = LayoutUnitFactor(parameters);
  const double sg = (m_bEndsSwapped != 0 && (m_bCv5 || !markup.GetBehaviourBit13())) ? -1.0 : 1.0;
  // A leader length of zero means the default of 10 divided by the unit factor: factor 2 and scale
  // 1.5 give 7.5.
  const double l = std::fabs(m_dLeaderLength) < 1e-12 ? (10.0 / uf) * sc : m_dLeaderLength * sc;
  const auto setText = [&](const QmgVector2d& at) {
    const double text[2] = {at.m_dX, at.m_dY};
    // The text position is kept in m_adSymbolSize, despite the field's name.
    m_oItem.m_adSymbolSize[0] = text[0];
    m_oItem.m_adSymbolSize[1] = text[1];
  };
  const auto& dl = m_oItem.m_aDimensionLinePoints;
  switch (m_uiTextPlacement) {
    case 0: {
      // Turns a line angle that would put the text upside down: 120 degrees becomes 300, and 200
      // becomes 380 and then 20. The member itself changes, so later readers see the turned angle.
      if (m_dLineAngle > kPi / 2.0 && m_dLineAngle <= 3.0 * kPi / 2.0) {
        m_dLineAngle += kPi;
        if (m_dLineAngle > 2.0 * kPi) m_dLineAngle -= 2.0 * kPi;
      }
      if (m_bCv5) {
        setText(p);
      } else {
        if (dl.GetCount() < 2) return -1;
        // A value beyond the ends of the dimension line is reached by a
        // leader from the nearer end.
        QmgVector2d from = Mul(Add(LastPoint(m_sEnd1), LastPoint(m_sEnd2)), 0.5), to = p, out;
        if (!AlignSegmentDirection(dl[0], dl[1], from, to, out)) {
          m_oItem.AddLeaderPoint(out, -1);
          m_oItem.AddLeaderPoint(p, -1);
        }
        setText(m_bUseMarkupPosition != 0 ? m_sMarkupPosition : p);
      }
      m_dTextAngle = m_dLineAngle;
      break;
    }
    case 1: {
      const QmgVector2d q = Add(p, Mul(m_sDirection, sg * l));
      QmgVector2d start = p;
      if (m_bCv5) {
        if (dl.GetCount() < 2) return -1;
        // The leader starts from the end of the dimension line nearer to its target, unless the
        // markup position is in use.
        if (Length(Sub(q, dl[1])) > Length(Sub(q, dl[0])) && m_bUseMarkupPosition == 0) start = dl[0];
      } else if (dl.GetCount() >= 2) {
        const QmgVector2d v = Sub(q, p);
        const double lv = Length(v), ld = Length(m_sDirection);
        if (lv > 0.0 && ld > 0.0) {
          // Rounding can push the cosine slightly past 1 or -1, where acos gives no number; hence
          // the clamp. An angle of practically 180 degrees means the leader runs back against the
          // direction, so it starts at the line's first point.
          const double c = std::clamp((v.m_dX * m_sDirection.m_dX + v.m_dY * m_sDirection.m_dY) / (lv * ld), -1.0, 1.0);
          if (std::fabs(std::acos(c) - kPi) <= (kPi + 1.0) * 1e-12) start = dl[0];
        }
      }
      m_oItem.AddLeaderPoint(start, m_iLeaderArrowKind);
      m_oItem.AddLeaderPoint(q, -1);
      setText(!m_bCv5 && m_bUseMarkupPosition != 0 ? m_sMarkupPosition : q);
      break;
    }
    default: {
      const double c = std::cos(m_dAngleOffset), s = std::sin(m_dAngleOffset);
      // The direction is rotated by the angle offset, already in radians: (1, 0) turned by 90
      // degrees is (0, 1), so from p = (10, 0) a length of 5 reaches (10, 5).
      const QmgVector2d r{m_sDirection.m_dX * c - m_sDirection.m_dY * s, m_sDirection.m_dX * s + m_sDirection.m_dY * c};
      const QmgVector2d q = Add(p, Mul(r, l));
      m_oItem.AddLeaderPoint(p, m_iLeaderArrowKind);
      m_oItem.AddLeaderPoint(q, -1);
      setText(!m_bCv5 && m_bUseMarkupPosition != 0 ? m_sMarkupPosition : q);
      break;
    }
  }
  return 0;
}

// Fits alignment and text angle to the leader's last segment, so it depends on the points added by
// PlaceValueAndLeader. With fewer than two of them nothing changes.
int32_t QmKRiDimLayoutData::AdjustAlignmentToLeader(const QmMarkupTessParam& parameters) {
  const auto& leader = m_oItem.m_aLeaderPoints;
  const uint32_t n = leader.GetCount();
  if (n < 2) return 0;
  const QmgVector3d a{leader[n - 1].m_dX, leader[n - 1].m_dY, 0.0};
  const QmgVector3d b{leader[n - 2].m_dX, leader[n - 2].m_dY, 0.0};
  double phi = 0.0;
  if (!GetDirectionAngleToXAxis(a, b, phi)) return 0;
  // A reference, so negating it below changes the stored offset that ApplyDimLineSettings passes
  // to the item.
  double& s = m_sTextOffset.m_dX;
  bool closedAngle = false;
  const bool flagged = parameters.GetStandardBool("ClosedAngleSecondPart", closedAngle) && closedAngle;
  const auto turn = [&] {
    m_dTextAngle += kPi;
    m_oItem.m_fTextDirection = static_cast<float>(m_dTextAngle);
    m_oItem.m_bTextDirectionSet = 1;
  };
  const uint32_t t = m_oItem.m_uiDimensionType;
  if (m_uiTextPlacement == 1 && m_uiOrientationMode == 3) {
    m_ucTextAlignment = s <= -1e-12 ? 2 : 0;
  } else if (flagged) {
    // An offset of 3 gives 0, or 2 when the ends are swapped; an offset of -3 gives the reverse.
    m_ucTextAlignment = ((s > -1e-12) == (m_bEndsSwapped != 0)) ? 2 : 0;
  } else if (t != 5 && t != 9) {
    // Alignment, offset sign and text angle are reversed together, as half a turn swaps the text's
    // left and right. Alignment 1 is symmetric and stays.
    if (s > -1e-12 && phi < kPi / 2.0) {
      if (m_ucTextAlignment == 0)
        m_ucTextAlignment = 2;
      else if (m_ucTextAlignment == 2)
        m_ucTextAlignment = 0;
      s = -s;
      turn();
    } else if (s < -1e-12) {
      m_ucTextAlignment = 0;
    }
  } else if (phi < kPi / 2.0) {
    m_ucTextAlignment = 2;
    turn();
  } else {
    m_ucTextAlignment = 0;
  }
  return 0;
}

// Writes the collected settings to the item. The angle is in degrees, read as the markup's own
// angle and replaced by the one to use; it passes through unchanged when m_bApplyTextAngle is 0.
int32_t QmKRiDimLayoutData::ApplyDimLineSettings(const QmMarkupDimension& markup,
                                                 const QmMarkupTessParam& parameters, double& angle) {
  QmKRiArrow::Colour colour{};
  if (m_oItem.ApplyExtensionLinePart(markup.m_pExtensionLine.Get(), m_usArrowPosition, parameters, m_bEndsSwapped,
                                     colour))
    m_oLink.SetItemColor(colour);
  if (m_pLeaderArrowColor) {
    const QmKRiArrow::Colour& c = *m_pLeaderArrowColor;
    m_oItem.SetArrowColor(static_cast<uint32_t>(c[0]) | (static_cast<uint32_t>(c[1]) << 8) |
                              (static_cast<uint32_t>(c[2]) << 16),
                          2);
  }
  const QmDimensionMarkupFields fields(markup);
  if (m_bApplyTextAngle != 0) {
    const double a = 0.0;  // the parameters carry no rotation of the view
    const double t = m_dTextAngle * 180.0 / kPi;
    bool turn = true;
    switch (m_uiAnchorMode) {
      case 0: angle = -a; break;
      case 1: angle = 90.0 - a; break;
      case 2: angle = angle - a; break;
      // Modes 3 and 4 are fixed angles and are exempt from the half turn below.
      case 3: angle = 0.0; turn = false; break;
      case 4: angle = 90.0; turn = false; break;
      case 5: break;  // the markup's own angle, which the caller passed in
      case 6: angle = t; break;
      case 7: angle = t + 90.0; break;
      default: angle = m_uiTextPlacement != 0 ? t : t + angle; break;
    }
    if (m_bCv5) {
      if (angle > 360.0) angle -= 360.0;
      if (angle < 0.0) angle += 360.0;
    }
    // Text that would stand on its head is turned: 120 becomes 300. The sum is not reduced again,
    // so 200 becomes 380.
    if (turn && angle > 90.0 && angle <= 270.0) angle += 180.0;
  }
  m_oItem.SetTextOffsets(static_cast<float>(m_sTextOffset.m_dY), static_cast<float>(m_sTextOffset.m_dX));
  const int32_t j = fields.m_iJustification;
  if (m_bCv5) {
    // A justification counts only from 0 to 22 with a last digit of 0 to 2, and that digit is the
    // alignment: 21 gives 1. Anything else falls back to the computed alignment.
    if (m_bAlignmentFixed != 0 || j < 0 || j > 22 || (j % 10) > 2)
      m_oItem.m_ucTextAlignment = m_ucTextAlignment;
    else
      m_oItem.m_ucTextAlignment = static_cast<uint8_t>(j % 10);
  } else if (j == -1 || (markup.GetBehaviourBit13() && m_bUseMarkupPosition == 0)) {
    m_oItem.m_ucTextAlignment = m_ucTextAlignment;
  } else {
    const auto aligned = static_cast<uint8_t>(GetHorizontalAlignment(j));
    // An alignment of 1 from the justification gives way to the computed one; other results
    // override it.
    m_oItem.m_ucTextAlignment = aligned == 1 ? m_ucTextAlignment : aligned;
  }
  m_oItem.m_usArrowStyleMode = fields.m_usTextSideMode;
  m_oItem.m_usArrowPosition = m_usArrowPosition;
  m_oItem.m_uiTextPlacement = m_uiTextPlacement;
  m_oItem.m_bReversed = m_bEndsSwapped;
  return 0;
}
