/*
 * Draws a dimension in the plane of its placement: extension lines, values, arrows, the dimension
 * line or arc, and the leader. The order in BuildMarkupTessData matters, because later steps use
 * what earlier ones found: drawing the value fills its frame, the frame goes into measuring the
 * line for the arrows, the arrows return how far the line stays back, and drawing the line may
 * empty the leader points. Value frames are kept in the value's own coordinates, lines and leaders
 * in those of the plane. The text direction is in radians, the placement's angle in degrees.
 */
#include "markup/QmKRiCADDimension.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "graphic/QmRgbColor.h"
#include "markup/QmDimExtentionLine.h"
#include "markup/QmDimLine.h"
#include "markup/QmDimensionDrawingGeometry.h"
#include "markup/QmKRiFrame.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupStandardServices.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmKRiCADDimension, QmKRiLink);
QM_CHECK_IDENTITY(QmKRiCADDimensionAngle, QmKRiCADDimension);
QM_CHECK_IDENTITY(QmKRiCADDimensionForeshortened, QmKRiCADDimension);
QM_CHECK_IDENTITY(QmKRiCADDimensionOrdinate, QmKRiCADDimension);
QM_CHECK_IDENTITY(QmKRiCADDimensionLinear, QmKRiCADDimension);
QM_CHECK_IDENTITY(QmKRiCADDimensionLinearDistance, QmKRiCADDimensionLinear);
QM_CHECK_IDENTITY(QmKRiCADDimensionLinearLength, QmKRiCADDimensionLinear);
QM_CHECK_IDENTITY(QmKRiCADDimensionLinearCurvilinear, QmKRiCADDimensionLinear);
QM_CHECK_IDENTITY(QmKRiCADDimensionLinearRadius, QmKRiCADDimensionLinear);
QM_CHECK_IDENTITY(QmKRiCADDimensionLinearDiameter, QmKRiCADDimensionLinear);

namespace {

constexpr double kPi = 3.14159265358979323846;


}  // namespace

QmKRiCADDimension::QmKRiCADDimension() { m_uiItemFlags |= 0x80u; }

QmKRiCADDimension::QmKRiCADDimension(uint32_t dimensionType, uint8_t notFromDimension) : QmKRiCADDimension() {
  m_uiDimensionType = dimensionType;
  m_bNotFromDimension = notFromDimension;
}

QmKRiCADDimension::QmKRiCADDimension(const QmKRiCADDimension& other)
    : QmKRiLink(other),
      QmDimensionLineParts(other),
      m_dScale(other.m_dScale),
      m_bValuesSideBySide(other.m_bValuesSideBySide),
      m_bNotFromDimension(other.m_bNotFromDimension) {}

QmKRiCADDimension::~QmKRiCADDimension() = default;
QmKRiCADDimensionAngle::~QmKRiCADDimensionAngle() = default;
QmKRiCADDimensionForeshortened::~QmKRiCADDimensionForeshortened() = default;
QmKRiCADDimensionOrdinate::~QmKRiCADDimensionOrdinate() = default;
QmKRiCADDimensionLinear::~QmKRiCADDimensionLinear() = default;
QmKRiCADDimensionLinearDistance::~QmKRiCADDimensionLinearDistance() = default;
QmKRiCADDimensionLinearLength::~QmKRiCADDimensionLinearLength() = default;
QmKRiCADDimensionLinearCurvilinear::~QmKRiCADDimensionLinearCurvilinear() = default;
QmKRiCADDimensionLinearRadius::~QmKRiCADDimensionLinearRadius() = default;
QmKRiCADDimensionLinearDiameter::~QmKRiCADDimensionLinearDiameter() = default;












// The result is already multiplied by the effective scale. DrawArrow and the leader arrow hand it
// on as it is; scaling it again would enlarge the heads twice.
float QmKRiCADDimension::GetScaledArrowSize(const QmMarkupTessParam& parameters) {
  return static_cast<float>(GetMarkupArrowSize(parameters, parameters.m_fBaseSymbolSize) *
                            parameters.GetEffectiveScale());
}

// Finds the free length between the arrows and whether the value sticks out at both sides of it.
// The value's corners and the arrows' inner ends are compared along the line's direction. On a
// line from 0 to 20 with arrows of 3 the free part is 3 to 17, length 14. A centred value 16 wide
// at 10 reaches from 2 to 18, so overflow is 1; with a width of 12 it is 0. The angle is in
// radians.
void QmKRiCADDimension::MeasureAcrossValue(const QmKRiFrame& frame, double angle, float& length, uint8_t& overflow,
                                           double /*reverseLimit*/) {
  const uint32_t n = m_aDimensionLinePoints.GetCount();
  // With fewer than two points length and overflow keep the caller's values, so the caller has to
  // initialise them.
  if (n < 2) return;
  const QmgVector2d text{m_adSymbolSize[0], m_adSymbolSize[1]};
  const bool framed = m_pValue.Get() != nullptr && frame.IsValid();
  const double frameWidth = framed ? frame.m_fWidth : 0.0, frameHeight = framed ? frame.m_fHeight : 0.0;
  double before = 0.0, after = frameWidth;
  if (m_ucTextAlignment == 1) before = after = frameWidth / 2;
  if (m_ucTextAlignment == 2) {
    before = frameWidth;
    after = 0.0;
  }
  const QmgVector2d u{std::cos(angle), std::sin(angle)}, nrm{-std::sin(angle), std::cos(angle)};
  const QmgVector2d start{text.m_dX - before * u.m_dX - frameHeight * nrm.m_dX,
                          text.m_dY - before * u.m_dY - frameHeight * nrm.m_dY};
  const QmgVector2d end{text.m_dX + after * u.m_dX + frameHeight * nrm.m_dX,
                        text.m_dY + after * u.m_dY + frameHeight * nrm.m_dY};
  const QmgVector2d first = m_aDimensionLinePoints[0], last = m_aDimensionLinePoints[n - 1];
  QmgVector2d d{last.m_dX - first.m_dX, last.m_dY - first.m_dY};
  if (d.m_dX * d.m_dX + d.m_dY * d.m_dY <= 1e-24 || !Normalize2dChecked(d)) d = {0.0, 0.0};
  const double p1 = m_pArrow1.Get() != nullptr ? m_pArrow1->GetProjectedLength() : 0.0;
  const double p2 = m_pArrow2.Get() != nullptr ? m_pArrow2->GetProjectedLength() : 0.0;
  const QmgVector2d s{first.m_dX + p1 * d.m_dX, first.m_dY + p1 * d.m_dY};
  const QmgVector2d e{last.m_dX - p2 * d.m_dX, last.m_dY - p2 * d.m_dY};
  length = static_cast<float>(Distance2d(s, e));
  const double ts = (start.m_dX - s.m_dX) * d.m_dX + (start.m_dY - s.m_dY) * d.m_dY;
  const double te = (end.m_dX - e.m_dX) * d.m_dX + (end.m_dY - e.m_dY) * d.m_dY;
  overflow = ts < 0.0 && te + length > length;
}

// Returns how far the dimension line has to stay back from this end, 0 without an arrow or a line.
// An end of 1 means the second arrow, any other number the first.
double QmKRiCADDimension::DrawArrow(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                    QmMarkupDrawingState& state, float length, uint8_t overflow, int32_t end) {
  QmKRiArrow* arrow = end == 1 ? m_pArrow2.Get() : m_pArrow1.Get();
  const uint32_t n = m_aDimensionLinePoints.GetCount();
  if (arrow == nullptr || n < 2) return 0.0;
  const double scale = parameters.GetEffectiveScale();
  // The arrow's own length wins: 3.5 at a scale of 2 is drawn at 7. GetLength answers 0 while no
  // size is set, and then GetScaledArrowSize supplies one.
  float size = static_cast<float>(arrow->GetLength() * scale);
  if (std::fabs(size) < 1e-12f) size = GetScaledArrowSize(parameters);

  const LineArrowPose pose = PoseLineArrow(*arrow, end, size, length, overflow, m_pValue.Get() != nullptr, true);
  return DrawLineArrow(tess, parameters, state, *arrow, end, pose.direction, size, false, true);
}

// Lays out when asked, then draws under one pushed matrix of the placement. Points stay in plane
// coordinates up to the calls that write them, which take the state's top matrix. An early return
// added between that push and the last pop would leave the placement's matrix on the stack.
void QmKRiCADDimension::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                            QmMarkupDrawingState& state) {
  // A place that is not a finite number draws nothing.
  if (!HasPlacement() || !HasFinitePlaces()) return;
  if (m_ucNeedsLayout != 0) {
    ComputeLayout(parameters);
    const uint32_t n = m_aDimensionLinePoints.GetCount();
    // Arrows that do not fit between the ends go outside them.
    if (m_usArrowPosition == 0 && m_uiDimensionType != 4 && m_uiDimensionType != 5 &&
        !(m_uiDimensionType == 9 && m_pArrow1.Get() == nullptr) && n >= 2) {
      const double scale = parameters.GetEffectiveScale();
      // The room for both arrows and the standard's reserve, scaled. Arrows of 3 and 3 with a
      // ReverseLimit of 2 need 8 at scale 1: points 10 apart leave room, points 7 apart do not.
      // Exactly 8 still counts as room. A missing arrow needs 0.
      const double needed =
          (m_pArrow1.Get() ? m_pArrow1->GetProjectedLength() : 0.0) * scale +
          (m_pArrow2.Get() ? m_pArrow2->GetProjectedLength() : 0.0) * scale +
          GetMarkupStandardDouble(parameters, "ReverseLimit", 0.0) * scale;
      PlaceArrowsByRoom(!(needed > Distance2d(m_aDimensionLinePoints[0], m_aDimensionLinePoints[1])));
    }
    // The values measured at the item's text height.
    const bool sideBySide = m_uiDualValueMode == 3 || m_uiDualValueMode == 5 || m_uiDualValueMode == 7 ||
                            m_bValuesSideBySide != 0;
    float valueHeight = 0.0f;
    if (m_pValue.Get() != nullptr && m_uiDualValueMode != 7) {
      const float w = m_pValue->MeasureText(parameters, m_usSymbol, m_fTextHeight, valueHeight, nullptr);
      // The value's length with the tail of its underline. The leader step below uses it to run on
      // across the value: tail 1, value 12 and symbol 2 give 15.
      m_fTextFrameWidth = static_cast<float>(GetMarkupStandardDouble(parameters, "UnderlineTail", 0.0)) +
                          m_pValue->m_fValueWidth + m_pValue->m_fSymbolWidth + m_pValue->m_fToleranceSpacing +
                          m_pValue->m_fToleranceWidth + m_pValue->m_fAfterWidth;
      if (sideBySide) m_fMainTextWidth = w;
      m_fTextWidth = std::max(m_fTextWidth, w);
    }
    if (m_pDualValue.Get() != nullptr) {
      const float w = m_pDualValue->MeasureText(parameters, 32, m_fTextHeight, valueHeight, nullptr);
      m_fTextWidth = sideBySide ? m_fTextWidth + w : std::max(m_fTextWidth, w);
    }
    m_ucNeedsLayout = 0;
    EnsureTextHeight(parameters);
  }
  ApplyColor(tess, parameters, state, false);
  QmMatrix m;
  m_pPlacement->ComputeMatrix(m, parameters);
  // Degrees, as RotateZ takes them; where cos and sin are used below it is turned into radians
  // first.
  const double angle = m_pPlacement->m_fAngle;
  state.PushMatrix();
  state.MultiplyMatrix(m);

  // Per part: each extension line into a drawing of its own, the lines and
  // leader into the first; the values stay in the given drawing.
  const auto colourPart = [&](QmMarkupTessData& part) { ApplyColor(part, parameters, state, false); };
  DrawExtensionLines(tess, parameters, state, m, colourPart);

  // The value stands at the text position, moved along the text direction
  // by the text shift; the move is made on a working copy, so that every
  // drawing starts from the position the layout gave.
  QmgVector2d textPosition{m_adSymbolSize[0], m_adSymbolSize[1]};
  // Types 5 and 9 are shifted only while m_bNotFromDimension is 0, and text placement 2 is not
  // shifted at all. The leader's lengthening below tests the same things; if the two conditions
  // differed, the leader would end away from the value.
  if (m_bTextDirectionSet != 0 && (!(m_uiDimensionType == 5 || m_uiDimensionType == 9) || m_bNotFromDimension == 0) &&
      m_uiTextPlacement != 2 && std::fabs(m_fTextShift) >= 1e-12f) {
    textPosition.m_dX += m_fTextShift * std::cos(m_fTextDirection);
    textPosition.m_dY += m_fTextShift * std::sin(m_fTextDirection);
  }
  // Values at the text position, turned with the plane's angle.
  QmKRiFrame mainFrame, dualFrame;
  const bool sideBySide = m_uiDualValueMode == 3 || m_uiDualValueMode == 5 || m_bValuesSideBySide != 0;
  // In mode 2 no value is drawn and both frames keep their initial state, so the steps below have
  // to test IsValid before they rely on one.
  if (m_uiMarkupMode != 2) {
    if (const Colour* colour = ResolveItemColor(parameters)) state.WriteColor(tess, *colour);
    // The values turned about the text position by their texts' angle.
    const float turn = std::max(m_pValue.Get() != nullptr ? m_pValue->GetMaxSizeValue() : 0.0f,
                                m_pDualValue.Get() != nullptr ? m_pDualValue->GetMaxSizeValue() : 0.0f);
    // Shift, turn and shift back keep the text position in its place: for a turn of 90 about (10,
    // 5) the point (12, 5) goes to (10, 7) while (10, 5) stays.
    state.PushMatrix();
    state.Translate(m_adSymbolSize[0], m_adSymbolSize[1], 0.0);
    state.RotateZ(turn);
    state.Translate(-m_adSymbolSize[0], -m_adSymbolSize[1], 0.0);
    QmDimValueDrawing drawing;
    drawing.m_ucAlignment = m_ucTextAlignment;
    drawing.m_bSymbolAfter = m_bSymbolAfterValue != 0;
    drawing.m_fTextHeight = m_fTextHeight;
    drawing.m_iDisplayMode = static_cast<int32_t>(m_uiMarkupMode);
    if (m_pValue.Get() != nullptr) {
      drawing.m_bHideLowerText = m_pDualValue.Get() != nullptr && !sideBySide;
      drawing.m_fY = m_fTextGap;
      state.PushMatrix();
      state.Translate(textPosition.m_dX, textPosition.m_dY, 0.0);
      state.RotateZ(angle);
      // Draw fills mainFrame in the value's own coordinates, with the text position as origin and
      // the angle taken out. The arrow, arc and leader steps need it, so the value has to be drawn
      // before them.
      m_fTextWidth = std::max(m_fTextWidth, m_pValue->Draw(tess, parameters, state, drawing, mainFrame));
      state.PopMatrix();
    }
    if (m_pDualValue.Get() != nullptr) {
      // Side by side the dual value starts one text height after the main one; stacked it goes one
      // text height lower. With a height of 3 and a main width of 12 it starts 15 along the text.
      const double dx = sideBySide ? m_fTextHeight : 0.0, dy = sideBySide ? 0.0 : m_fTextHeight;
      drawing.m_bHideLowerText = false;
      drawing.m_bOnLine = sideBySide;
      // A stacked dual value between brackets or after a slash.
      if (m_pValue.Get() != nullptr && m_uiMarkupMode == 0) {
        if (m_uiDualValueMode >= 1001 && m_uiDualValueMode <= 1999) drawing.m_iSeparatorKind = 1;
        if (m_uiDualValueMode > 2000) drawing.m_iSeparatorKind = 2;
      }
      drawing.m_fY = m_fTextGap;
      state.PushMatrix();
      state.Translate(textPosition.m_dX, textPosition.m_dY, 0.0);
      state.RotateZ(angle);
      state.Translate(dx + m_fMainTextWidth, -dy, 0.0);
      const float w = m_pDualValue->Draw(tess, parameters, state, drawing, dualFrame);
      state.PopMatrix();
      m_fTextWidth = sideBySide ? m_fTextWidth + w : std::max(m_fTextWidth, w);
    }
    state.PopMatrix();
  }

  QmMarkupTessData& lines = GetLinesDrawing(tess, parameters, colourPart);
  const uint32_t n = m_aDimensionLinePoints.GetCount();
  if (n >= 2) {
    float length = 0.0f;
    uint8_t overflow = 0;
    MeasureDimensionLine(mainFrame, angle * kPi / 180.0, length, overflow, 0.0);
    // The arrows come before the line, because their set-backs c1 and c2 decide where a straight
    // line starts and ends.
    const double c1 = DrawArrow(lines, parameters, state, length, overflow, 0);
    const double c2 = DrawArrow(lines, parameters, state, length, overflow, 1);
    if (m_pLineColor)
      state.WriteColor(lines, *m_pLineColor);
    else
      ApplyColor(lines, parameters, state, false);
    // With ShowReverse 0 the line is left out when the arrows are at position 2. A dimension curve
    // is drawn regardless, as it is tested first.
    const bool showLine = !(GetMarkupStandardInt(parameters, "ShowReverse", 1) == 0 && m_usArrowPosition == 2);
    if (QmCurve* curve = GetDimensionCurve(m_pSourceMarkup.Get())) {
      // A curvilinear dimension's line is its curve, drawn in model space.
      DrawDimensionCurve(lines, *curve);
    } else if (showLine) {
      const QmKRiDimensionWire* e1 = m_pExtensionLine1.Get();
      const QmKRiDimensionWire* e2 = m_pExtensionLine2.Get();
      if (m_uiDimensionType == 4 && e1 != nullptr && e2 != nullptr && e1->m_aPoints.GetCount() >= 2 &&
          e2->m_aPoints.GetCount() >= 2) {
        QmMatrix valueMatrix;
        const double a = angle * kPi / 180.0;
        // The same place and turn the value was drawn with: elements 0 and 1 hold the turned x
        // axis, 4 and 5 the turned y axis. It has to agree with mainFrame's coordinates, or the
        // gap in the arc would miss the value.
        valueMatrix[0] = std::cos(a);
        valueMatrix[1] = std::sin(a);
        valueMatrix[4] = -std::sin(a);
        valueMatrix[5] = std::cos(a);
        valueMatrix.SetTranslation(textPosition.m_dX, textPosition.m_dY, 0.0);
        const QmDimensionFrameBox box{mainFrame.m_fX, mainFrame.m_fY, mainFrame.m_fWidth, mainFrame.m_fHeight};
        if (m_bArcEndPointSet != 0) {
          DrawArcToEndPoint(lines, parameters, state, box, valueMatrix, m_pValue.Get() != nullptr && mainFrame.IsValid());
        } else if (m_uiTextPlacement == 0 && m_pValue.Get() != nullptr && mainFrame.IsValid()) {
          // The arc leaves out the value standing on it.
          DrawArcClippedByFrame(lines, state.GetTopMatrix(), QmMatrix(), m_sCenter, m_aDimensionLinePoints[0],
                                m_aDimensionLinePoints[1], box, valueMatrix);
        } else {
          DrawDimensionArc(lines, state.GetTopMatrix(), m_sCenter, m_aDimensionLinePoints[0],
                           m_aDimensionLinePoints[1]);
        }
      } else {
        // Shortened on a copy, so that drawing again starts from the full line and not from one
        // already pulled in.
        QmTArray<QmgVector2d> line = m_aDimensionLinePoints;
        if (std::fabs(c1) >= 1e-12 || std::fabs(c2) >= 1e-12) {
          auto pull = [](QmgVector2d& p, const QmgVector2d& toward, double by) {
            QmgVector2d d{toward.m_dX - p.m_dX, toward.m_dY - p.m_dY};
            if (!Normalize2dChecked(d)) return;
            p = {p.m_dX + by * d.m_dX, p.m_dY + by * d.m_dY};
          };
          // Each end is pulled toward its neighbour in the untouched array, so moving the first
          // end does not affect the second. Set-backs of 3 turn (0, 0)-(20, 0) into (3, 0)-(17,
          // 0).
          pull(line[0], m_aDimensionLinePoints[1], c1);
          pull(line[n - 1], m_aDimensionLinePoints[n - 2], c2);
        }
        if (!DrawLineAroundValueFrame(lines, parameters, state, line, textPosition, angle, mainFrame, dualFrame))
          AddTransformedPolyline2d(lines, state.GetTopMatrix(), line.GetData(), n);
      }
    }
  }

  // Counted after the dimension line, because DrawLineAroundValueFrame may have emptied the leader
  // points.
  const uint32_t leaders = m_aLeaderPoints.GetCount();
  if (leaders >= 2) {
    if (m_pLeaderArrow.Get() != nullptr) {
      QmgVector2d d{m_aLeaderPoints[1].m_dX - m_aLeaderPoints[0].m_dX,
                    m_aLeaderPoints[1].m_dY - m_aLeaderPoints[0].m_dY};
      Normalize2dChecked(d);
      state.PushMatrix();
      state.Translate(m_aLeaderPoints[0].m_dX, m_aLeaderPoints[0].m_dY, 0.0);
      // The head is drawn along +x, so the system is turned to the first leader segment: (1, 1)
      // gives 45 degrees. Leader points in one place leave it unturned.
      if (d.m_dX != 0.0 || d.m_dY != 0.0) state.RotateZ(std::atan2(d.m_dY, d.m_dX) * 180.0 / kPi);
      m_pLeaderArrow->Draw(lines, parameters, state, GetScaledArrowSize(parameters), false);
      state.PopMatrix();
    }
    const uint32_t anchor = m_pSourceMarkup.Get() != nullptr ? m_pSourceMarkup->m_uiOptionValue : 0xFFFFFFFFu;
    const bool leaderToFrame = anchor == 10 || anchor == 11 || anchor == 12 || m_ucMarkupByte != 0;
    // Holds the value's place within the plane and nothing else, because crossings are computed in
    // plane coordinates and mapped by the state's top matrix when they are written. Using state
    // here would apply the placement twice.
    QmMarkupDrawingState valueSpace;
    valueSpace.Translate(textPosition.m_dX, textPosition.m_dY, 0.0);
    valueSpace.RotateZ(angle);
    QmTArray<QmgVector2d> leader = m_aLeaderPoints;
    // The leader's end runs on to the value: by the text shift, onto the
    // value's frame when the leader goes to the frame, else across the
    // value's frame width (backward for a right-aligned ordinate-like type).
    if (m_bTextDirectionSet != 0 && (!(m_uiDimensionType == 5 || m_uiDimensionType == 9) || m_bNotFromDimension == 0) &&
        m_uiTextPlacement != 2) {
      const QmgVector2d dir{std::cos(static_cast<double>(m_fTextDirection)),
                            std::sin(static_cast<double>(m_fTextDirection))};
      QmgVector2d e = leader[leaders - 1];
      if (std::fabs(m_fTextShift) >= 1e-12f) {
        e = {e.m_dX + m_fTextShift * dir.m_dX, e.m_dY + m_fTextShift * dir.m_dY};
      } else if (!leaderToFrame || !ComputeLeaderAttachPoint(0.0, mainFrame, valueSpace, parameters, e, nullptr)) {
        // A failed search without a start leaves e unchanged, so the lengthening still counts from
        // the leader's last point. A frame width of 15 along +x moves (10, 4) to (25, 4), or to
        // (-5, 4) when k is -1.
        const double k = m_ucTextAlignment == 2 && m_uiDimensionType >= 15 && m_uiDimensionType <= 18 ? -1.0 : 1.0;
        e = {e.m_dX + k * m_fTextFrameWidth * dir.m_dX, e.m_dY + k * m_fTextFrameWidth * dir.m_dY};
      }
      AppendPolylinePoint(e, leader);
    }
    const uint32_t count = leader.GetCount();
    if (m_uiDimensionType == 4) {
      // An angle's leader runs along its circle to the displaced value,
      // then straight on to the value when it has a third point.
      const QmgVector2d from = m_bAngleSupplement == 0 ? leader[0] : leader[1];
      const QmgVector2d to = m_bAngleSupplement == 0                  ? leader[1]
                             : m_aDimensionLinePoints.GetCount() != 0 ? m_aDimensionLinePoints[0]
                                                                      : leader[0];
      const double gap = parameters.GetTextGap(false);
      if (!leaderToFrame) {
        DrawDimensionArc(lines, state.GetTopMatrix(), m_sCenter, from, to);
      } else {
        const QmDimensionFrameBox box{mainFrame.m_fX, mainFrame.m_fY, mainFrame.m_fWidth, mainFrame.m_fHeight};
        DrawArcAvoidingFrame(lines, state.GetTopMatrix(), QmMatrix(), m_sCenter, from, to, box,
                             valueSpace.GetTopMatrix(), 0, gap, true);
      }
      // The straight part from the arc to the value. With a leader to the frame it ends the gap
      // short of it; when the frame is not met, this part is not drawn.
      if (count > 2) {
        QmgVector2d e = leader[count - 1];
        const QmgVector2d before = leader[count - 2];
        if (!leaderToFrame) {
          AddTransformedPolyline2d(lines, state.GetTopMatrix(), leader.GetData() + 1, 2);
        } else if (ComputeLeaderAttachPoint(gap, mainFrame, valueSpace, parameters, e, &before)) {
          const QmgVector2d piece[2] = {e, before};
          AddTransformedPolyline2d(lines, state.GetTopMatrix(), piece, 2);
        }
      }
    } else if (leaderToFrame && count >= 2) {
      // A leader to the frame stops the text gap short of the frame.
      QmgVector2d e = leader[count - 1];
      const QmgVector2d from = leader[count - 2];
      // ComputeLeaderAttachPoint overwrites e with the start before it looks for a crossing, so e
      // is a copy and goes back into the leader only on success.
      if (ComputeLeaderAttachPoint(parameters.GetTextGap(false), mainFrame, valueSpace, parameters, e, &from))
        leader[count - 1] = e;
    } else if (m_pValue.Get() != nullptr && mainFrame.IsValid() && m_uiTextPlacement == 0) {
      // A leader that reaches a framed value stops at the value's box.
      const QmgVector2d& a = leader[count - 2];
      const QmgVector2d& b = leader[count - 1];
      std::vector<QmgVector3d> crossings;
      if (mainFrame.IntersectLine(QmgVector3d{a.m_dX, a.m_dY, 0.0}, QmgVector3d{b.m_dX, b.m_dY, 0.0}, crossings,
                                  valueSpace, parameters, true, false, false, false, false, nullptr) &&
          !crossings.empty())
        leader[count - 1] = QmgVector2d{crossings.front().m_dX, crossings.front().m_dY};
    }
    if (m_uiDimensionType != 4) AddTransformedPolyline2d(lines, state.GetTopMatrix(), leader.GetData(), count);
  }
  state.PopMatrix();
  m_ucNeedsLayout = 0;
}

// Draws the arc between the angle's two ends, then carries it on to the arc end point. It reads
// two dimension line points without a test of its own; BuildMarkupTessData has made sure of them.
// A negative text shift extends the arc from the second end p1, otherwise it is extended to the
// first end p0.
void QmKRiCADDimension::DrawArcToEndPoint(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                          QmMarkupDrawingState& state, const QmDimensionFrameBox& box,
                                          const QmMatrix& valueMatrix, bool framed) {
  const QmgVector2d p0 = m_aDimensionLinePoints[0], p1 = m_aDimensionLinePoints[1], end = m_sArcEndPoint;
  DrawDimensionArc(tess, state.GetTopMatrix(), m_sCenter, p0, p1);
  const double gap = parameters.GetTextGap(false);
  // An arc past the angle's ends, around the value's frame when there is
  // one; mode 1 keeps the piece before the frame, 2 the piece after it.
  auto extend = [&](const QmgVector2d& from, const QmgVector2d& to, uint16_t mode) {
    if (framed)
      DrawArcAvoidingFrame(tess, state.GetTopMatrix(), QmMatrix(), m_sCenter, from, to, box, valueMatrix, mode, gap,
                           true);
    else
      DrawDimensionArc(tess, state.GetTopMatrix(), m_sCenter, from, to);
  };
  const bool shifted = m_fTextShift < 0.0f;
  if (m_usArrowStyleMode == 2) {
    if (shifted) {
      // The shorter way between the second end and the arc end point.
      const double cross = (end.m_dX - m_sCenter.m_dX) * (p1.m_dY - m_sCenter.m_dY) -
                           (end.m_dY - m_sCenter.m_dY) * (p1.m_dX - m_sCenter.m_dX);
      // The cross product is positive when p1 lies counter-clockwise from the end point as seen
      // from the centre: (1, 0) and (0, 1) give 1, and the arc is passed from the end point to p1.
      // Swapped they give -1, and it is passed the other way round.
      cross > 0.0 ? extend(end, p1, 1) : extend(p1, end, 1);
    } else {
      extend(end, p0, 2);
    }
  }
  shifted ? extend(p1, end, 1) : extend(end, p0, 2);
}

// Draws the dimension line in up to two pieces that leave the value free. False means that nothing
// was written and the caller has to draw the full line; true may also mean that the value covers
// the line. In that case m_aLeaderPoints is emptied, a change to the item itself and not to a
// copy.
bool QmKRiCADDimension::DrawLineAroundValueFrame(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                                 QmMarkupDrawingState& state, const QmTArray<QmgVector2d>& line,
                                                 const QmgVector2d& textPosition, double angle,
                                                 const QmKRiFrame& mainFrame, const QmKRiFrame& dualFrame) {
  const uint32_t anchor = m_pSourceMarkup.Get() != nullptr ? m_pSourceMarkup->m_uiOptionValue : 0xFFFFFFFFu;
  const bool leaderToFrame = anchor == 10 || anchor == 11 || anchor == 12 || m_ucMarkupByte != 0;
  const auto* markup = dynamic_cast<const QmMarkupDimension*>(m_pSourceMarkup.Get());
  const uint32_t kind = markup != nullptr && markup->m_pLine.Get() != nullptr ? markup->m_pLine->m_uiKind : 0;
  if (!leaderToFrame || m_pValue.Get() == nullptr || !mainFrame.IsValid() || kind == 16 || line.GetCount() < 2)
    return false;
  QmKRiFrame frame = mainFrame;
  if (dualFrame.IsValid()) frame.Enclose(dualFrame);
  QmMarkupDrawingState valueSpace;
  valueSpace.Translate(textPosition.m_dX, textPosition.m_dY, 0.0);
  valueSpace.RotateZ(angle);
  const QmgVector3d a{line[0].m_dX, line[0].m_dY, 0.0}, b{line[1].m_dX, line[1].m_dY, 0.0};
  std::vector<QmgVector3d> crossings;
  if (!frame.IntersectLine(a, b, crossings, valueSpace, parameters, true, false, true, false, false, nullptr) ||
      crossings.size() < 2)
    return false;
  auto along = [&](const QmgVector3d& c) { return Distance2d(QmgVector2d{c.m_dX, c.m_dY}, line[0]); };
  std::sort(crossings.begin(), crossings.end(),
            [&](const QmgVector3d& x, const QmgVector3d& y) { return along(x) < along(y); });
  const double gap = parameters.GetTextGap(false);
  const bool gapSet = std::fabs(gap) >= 1e-12;
  // A crossing pulled back toward an end of the line by the gap.
  auto pulled = [&](const QmgVector3d& c, const QmgVector2d& end) {
    // The crossing moves toward its own end of the line. On a line from 0 to 20 with crossings at
    // 8 and 12 and a gap of 1 the pieces are 0 to 7 and 13 to 20.
    QmgVector2d p{c.m_dX, c.m_dY};
    QmgVector2d d{end.m_dX - p.m_dX, end.m_dY - p.m_dY};
    if (gapSet && Normalize2dChecked(d)) p = {p.m_dX + gap * d.m_dX, p.m_dY + gap * d.m_dY};
    return p;
  };
  bool before = false, beyond = false, ignored = false, wrote = false;
  if (LocatePointOnSegment3d(crossings.front(), a, b, &before, &ignored)) {
    const QmgVector2d piece[2] = {line[0], pulled(crossings.front(), line[0])};
    AddTransformedPolyline2d(tess, state.GetTopMatrix(), piece, 2);
    wrote = true;
  }
  if (LocatePointOnSegment3d(crossings.back(), a, b, &ignored, &beyond)) {
    const QmgVector2d piece[2] = {pulled(crossings.back(), line[1]), line[1]};
    AddTransformedPolyline2d(tess, state.GetTopMatrix(), piece, 2);
    wrote = true;
  }
  if (before && beyond) {
    // The value covers the whole line: no leader, a point at the arrow.
    m_aLeaderPoints = QmTArray<QmgVector2d>();
    if (m_pArrow1.Get() != nullptr || m_pArrow2.Get() != nullptr) {
      const QmgVector2d& at = m_pArrow1.Get() == nullptr ? line[line.GetCount() - 1] : line[0];
      const QmgVector2d dot[2] = {at, at};
      AddTransformedPolyline2d(tess, state.GetTopMatrix(), dot, 2);
    }
    return true;
  }
  return wrote;
}

// A selector other than 0 sets the main value, 0 the dual one; the value that was there before is
// replaced. The symmetric flag comes first here but last in the QmKRiDimValue constructor, so take
// care with the order when adding an argument.
void QmKRiCADDimension::CreateValue(uint8_t symmetric, double toleranceFactor, const QmStringWithFont& value,
                                    int8_t frameExtent, uint8_t scoreExtent, double upperDeviation,
                                    double lowerDeviation, uint16_t openingChar, uint16_t closingChar,
                                    const QmStringWithFont& upperTolerance, const QmStringWithFont& lowerTolerance,
                                    const QmStringWithFont& before, const QmStringWithFont& after,
                                    const QmStringWithFont& upperText, const QmStringWithFont& lowerText,
                                    uint8_t selector) {
  QmCstPtr<QmKRiDimValue> made(new QmKRiDimValue(toleranceFactor, value, frameExtent, scoreExtent, upperDeviation,
                                                 lowerDeviation, openingChar, closingChar, upperTolerance,
                                                 lowerTolerance, before, after, upperText, lowerText, symmetric));
  (selector != 0 ? m_pValue : m_pDualValue) = made;
}

// Changes the value's text alone; its tolerances and the texts before and after it are not touched
// here. Without a value nothing happens and none is made, so CreateValue has to come first.
void QmKRiCADDimension::SetValueText(const QmString& text) {
  if (m_pValue.Get() != nullptr) m_pValue->m_sValueText = QmStringWithFont(text, QmString(u""));
}

void QmKRiCADDimension::SetDualValueText(const QmString& text) {
  if (m_pDualValue.Get() != nullptr) m_pDualValue->m_sValueText = QmStringWithFont(text, QmString(u""));
}

// Finds where the leader meets the frame, seen from start toward end, or without a start from end
// along the text direction. With start (0, 0), end (20, 0) and crossings at x 10 and 18 the
// parameters t are 0.5 and 0.9; the smaller wins, and a pullBack of 2 gives (8, 0).
bool QmKRiCADDimension::ComputeLeaderAttachPoint(double pullBack, const QmKRiFrame& frame,
                                                 QmMarkupDrawingState& valueSpace, const QmMarkupTessParam& parameters,
                                                 QmgVector2d& end, const QmgVector2d* start) const {
  if (!frame.IsValid()) return false;
  QmgVector2d a = end, b = end;
  if (start != nullptr) {
    a = *start;
    // From here on a false answer leaves end at the start point, so callers that pass a start must
    // not use end after a failure.
    end = *start;
  } else {
    b = {end.m_dX + std::cos(static_cast<double>(m_fTextDirection)),
         end.m_dY + std::sin(static_cast<double>(m_fTextDirection))};
  }
  std::vector<QmgVector3d> crossings;
  if (!frame.IntersectLine(QmgVector3d{a.m_dX, a.m_dY, 0.0}, QmgVector3d{b.m_dX, b.m_dY, 0.0}, crossings, valueSpace,
                           parameters, start != nullptr, false, true, false, false, nullptr) ||
      crossings.empty())
    return false;
  // The crossing met first from the start (from the end, forward, along
  // the text direction).
  const QmgVector2d d{b.m_dX - a.m_dX, b.m_dY - a.m_dY};
  const double dd = d.m_dX * d.m_dX + d.m_dY * d.m_dY;
  if (!(dd > 0.0)) return false;
  double best = 0.0;
  bool found = false;
  for (const QmgVector3d& c : crossings) {
    const double t = ((c.m_dX - a.m_dX) * d.m_dX + (c.m_dY - a.m_dY) * d.m_dY) / dd;
    // Crossings behind the start are dropped, with a little tolerance so that one right at the
    // start still counts.
    if (!std::isfinite(t) || t < -1e-12) continue;
    if (!found || t < best) best = t;
    found = true;
  }
  if (!found) return false;
  QmgVector2d c{a.m_dX + best * d.m_dX, a.m_dY + best * d.m_dY};
  if (std::fabs(pullBack) >= 1e-12) {
    const double length = std::sqrt(best * best * dd);
    if (length > 0.0) {
      const double k = (length - pullBack) / length;
      c = {a.m_dX + k * (c.m_dX - a.m_dX), a.m_dY + k * (c.m_dY - a.m_dY)};
    }
  }
  end = c;
  return true;
}

// The line runs at height 0 of the value's turned coordinates, from the frame's left edge plus
// offset to its right edge plus offset and tail: edge 0, width 12, offset 1 and tail 2 give 1 to
// 15. The angle is in degrees. A frame without width, or with one that is not a number, draws
// nothing.
void QmKRiCADDimension::DrawValueUnderline(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                           QmMarkupDrawingState& state, const QmKRiFrame& frame, float offset,
                                           double angle) const {
  if (!(frame.m_fWidth > 0.0f)) return;
  const double tail = GetMarkupStandardDouble(parameters, "UnderlineTail", 0.0);
  const double x0 = frame.m_fX + offset;
  state.PushMatrix();
  state.Translate(m_adSymbolSize[0], m_adSymbolSize[1], 0.0);
  state.RotateZ(angle);
  const QmgVector2d line[2] = {{x0, 0.0}, {x0 + frame.m_fWidth + tail, 0.0}};
  AddTransformedPolyline2d(tess, state.GetTopMatrix(), line, 2);
  state.PopMatrix();
}

// The item's colour changes only when ApplyExtensionLinePart answers true; otherwise the local
// colour is dropped. The result is 0 in both cases, so it does not tell a caller whether a colour
// was set.
int QmKRiCADDimension::ApplyExtensionLineStyle(const QmDimExtentionLine* part, uint16_t arrowPosition,
                                               const QmMarkupTessParam& parameters, uint8_t reversed) {
  Colour colour{};
  if (ApplyExtensionLinePart(part, arrowPosition, parameters, reversed, colour)) SetItemColor(colour);
  return 0;
}
