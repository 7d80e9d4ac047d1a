// The layout pass of the second dimension family: values measured, arrows
// inside or outside, the value kept on the dimension line or pushed off it
// with a leader, a value placed at the end of its leader, and the offset
// of the value across the line.
#include <algorithm>
#include <cmath>

#include "markup/QmDimValue.h"
#include "markup/QmDimensionDrawingGeometry.h"
#include "markup/QmKRiDimensionCV5.h"
#include "markup/QmKRiFrame.h"
#include "markup/QmKRiPlacement.h"
#include "markup/QmMarkupDimension.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmToleranceFormat.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

QmgVector2d Minus(const QmgVector2d& a, const QmgVector2d& b) { return {a.m_dX - b.m_dX, a.m_dY - b.m_dY}; }

// Normalised when the squared length exceeds 1e-24, else unchanged.
QmgVector2d Normalized(QmgVector2d v) {
  const double l2 = v.m_dX * v.m_dX + v.m_dY * v.m_dY;
  // The limit stands for a length of 1e-12. A shorter vector comes back as it is, so two
  // coinciding points give a direction of about zero instead of a division by zero.
  if (l2 > 1e-24) {
    const double l = std::sqrt(l2);
    v = {v.m_dX / l, v.m_dY / l};
  }
  return v;
}

double Scale(const QmMarkupTessParam& parameters) { return parameters.GetEffectiveScale(); }

}  // namespace

// The steps build on each other: measuring gives W and H, the room test needs them, a push-off
// sets the direction and shift, the shift moves value and leader, and the gap comes last.
// Throughout, m_adSymbolSize holds the position of the value, and each step adds to it.
void QmKRiDimensionCV5::ComputeLayout(const QmMarkupTessParam& parameters) {
  QmKRiMarkup::ComputeLayout(parameters);
  if (!HasPlacement()) return;
  const bool sideBySide = AreValuesSideBySide(m_uiDualValueMode);
  // Null for a missing source or one of another type. The values are then measured without
  // tolerance formats, and the gap step near the end is skipped.
  const auto* markup = dynamic_cast<const QmMarkupDimension*>(m_pSourceMarkup.Get());
  const QmToleranceFormat* mainFormat = nullptr;
  const QmToleranceFormat* dualFormat = nullptr;
  if (markup != nullptr) {
    if (markup->m_pMainValue) mainFormat = markup->m_pMainValue->m_pToleranceFormat.Get();
    if (markup->m_pDualValue) dualFormat = markup->m_pDualValue->m_pToleranceFormat.Get();
  }
  // Width and height of the values together.
  double W = 0.0, H = 0.0;
  if (m_pValue.Get() != nullptr) {
    float h = 0.0f;
    const float w = m_pValue->MeasureText(parameters, m_usSymbol, m_bSymbolAfterValue, m_fTextHeight, h, mainFormat);
    W = m_pValue->m_fBoxWidth;
    H = h;
    m_fTextFrameWidth = static_cast<float>(parameters.GetUnderlineTail()) + m_pValue->m_fSymbolWidth +
                        m_pValue->m_fValueWidth + m_pValue->m_fToleranceWidth + m_pValue->m_fAfterWidth;
    SetLayoutIndexIfUnset();
    if (sideBySide) m_fMainTextWidth = w;
    // The text width only grows here, so a larger width already stored is kept.
    if (w > m_fTextWidth) m_fTextWidth = w;
  }
  if (m_pDualValue.Get() != nullptr) {
    float h2 = 0.0f;
    const float w2 = m_pDualValue->MeasureText(parameters, 32, m_bSymbolAfterValue, m_fTextHeight, h2, dualFormat);
    SetLayoutIndexIfUnset();
    if (sideBySide) {
      W += m_pDualValue->m_fBoxWidth;
      H = std::min(H, double(h2));
      m_fTextWidth += w2;
    } else {
      // Stacked values take the wider width and the sum of heights: boxes 30 by 5 and 20 by 4 give
      // W = 30 and H = 9.
      W = std::max(W, double(m_pDualValue->m_fBoxWidth));
      H += h2;
      m_fTextWidth = std::max(m_fTextWidth, w2);
    }
  }

  const uint32_t n = m_aDimensionLinePoints.GetCount();
  const uint32_t type = m_uiDimensionType;
  const double s = Scale(parameters);
  // Arrows outside when they do not fit between the ends (equality does
  // not fit).
  if (m_usArrowPosition == 0 && type != 3 && type != 4 && type != 5 && type != 17 &&
      !(type == 9 && m_pArrow1.Get() == nullptr) && n >= 2) {
    // With two arrows of outside length 3, a reverse limit of 1 and a scale of 2, 14 is needed.
    // Ends 14 apart therefore count as no room, and 14.1 as room.
    const double needed = (m_pArrow1.Get() != nullptr ? m_pArrow1->GetOutsideLength() * s : 0.0) +
                          (m_pArrow2.Get() != nullptr ? m_pArrow2->GetOutsideLength() * s : 0.0) +
                          parameters.GetReverseLimit() * s;
    const double available = Distance2d(m_aDimensionLinePoints[0], m_aDimensionLinePoints[1]);
    PlaceArrowsByRoom(!(available <= needed));
  }

  QmgVector2d text{m_adSymbolSize[0], m_adSymbolSize[1]};
  if (m_uiTextPlacement == 0 && n >= 2 && type != 18) {
    const QmgVector2d p0 = m_aDimensionLinePoints[0], p1 = m_aDimensionLinePoints[1];
    const QmgVector2d pn = m_aDimensionLinePoints[n - 1];
    const QmgVector2d d = Minus(pn, p0);
    const bool back = IsDirectionBackward2d(d) != 0;
    // A shift already present means the value was moved along the line. Unless style mode 2 forces
    // the push-off, it then gets a leader from the nearer end instead of the room test.
    const bool noShift = std::fabs(m_fTextShift) < 1e-12f;
    bool pushOff = false;
    if (m_usArrowStyleMode == 2) {
      pushOff = true;
    } else if (!noShift) {
      QmgVector2d end, beyond;
      ProjectToNearerEnd(text, p0, pn, end, beyond);
      m_aLeaderPoints.Append(end);
      m_aLeaderPoints.Append(beyond);
    } else if (m_usArrowStyleMode != 0 || !IsNotRadiusType(type)) {
      m_ucTextAlignment = 1;
    } else {
      const QmgVector2d line = Minus(p1, p0);
      const float a = static_cast<float>((GetAngle2dDegrees(line.m_dX, line.m_dY) - GetAngle()) * kPi / 180.0);
      // Extent of the values along the line, with a the angle of the line against the text. For W
      // = 30 and H = 5, a line along the text gives 30 and one at 90 degrees gives 5.
      const double projected = std::fabs(std::cos(a) * W - std::sin(a) * H);
      // The limit is kept free at both ends. Ends 40 apart with a limit of 4 leave 32, enough for
      // 30; with a limit of 5 they leave exactly 30, and the value is pushed off.
      if (std::hypot(d.m_dX, d.m_dY) - 2.0 * parameters.GetReverseLimitWithText() > projected)
        m_ucTextAlignment = 1;
      else
        pushOff = true;
    }
    if (pushOff) {
      m_bTextDirectionSet = 1;
      m_fTextDirection = static_cast<float>(GetAngle2dDegrees(d.m_dX, d.m_dY) * kPi / 180.0);
      // Half the length takes a value from the middle of the line to its end, and the overrun
      // takes it past that end: 40 long with an overrun of 5 adds 25.
      m_fTextShift += static_cast<float>(std::hypot(d.m_dX, d.m_dY) * 0.5);
      m_fTextShift += static_cast<float>(parameters.GetFlippedOverrun());
      QmgVector2d start = p0;
      // Types 2 and 9 leave along the line from its second point. The others leave from the first
      // point, so their direction gets a half turn and the alignment is mirrored. A backward line
      // swaps the alignment again, because the text then reads against the line.
      if (type == 2 || type == 9) {
        m_ucTextAlignment = back ? 2 : 0;
        start = p1;
      } else {
        m_fTextDirection += static_cast<float>(kPi);
        m_ucTextAlignment = back ? 0 : 2;
      }
      // Only the start of the leader is added here. The shift step below sees the direction flag
      // set above and appends the second point.
      m_aLeaderPoints.Append(start);
      m_bValueFlipped = 1;
    }
  }
  // The value moved along the text direction; the leader follows it.
  if (m_bTextDirectionSet != 0 && m_uiTextPlacement != 2 && std::fabs(m_fTextShift) >= 1e-12f) {
    const float c = std::cos(m_fTextDirection) * m_fTextShift;
    const float t = std::sin(m_fTextDirection) * m_fTextShift;
    m_adSymbolSize[0] += c;
    m_adSymbolSize[1] += t;
    const uint32_t m = m_aLeaderPoints.GetCount();
    // The new leader point lies one full shift from the last one, so value and leader move by the
    // same vector. With no leader yet, the step is counted from the origin.
    const QmgVector2d last = m != 0 ? m_aLeaderPoints[m - 1] : QmgVector2d{0.0, 0.0};
    m_aLeaderPoints.Append(QmgVector2d{last.m_dX + c, last.m_dY + t});
  }
  if ((m_uiTextPlacement == 2 || m_uiTextPlacement == 3) && type != 18) PlaceValueAtLeaderEnd(parameters);

  // The gap across the line.
  auto across = [&]() {
    // Reads the first two line points, so callers check n >= 2 first. The normal is the line
    // turned 90 degrees counterclockwise: (10, 0) gives (0, 1).
    QmgVector2d line = Minus(m_aDimensionLinePoints[1], m_aDimensionLinePoints[0]);
    QmgVector2d normal{-line.m_dY, line.m_dX};
    if (!Normalize2dChecked(normal)) normal = {-line.m_dY, line.m_dX};
    return normal;
  };
  if (type == 18 && n >= 2 && m_uiTextPlacement == 0) {
    const QmgVector2d N = across();
    m_adSymbolSize[0] += m_fTextGap * N.m_dX;
    m_adSymbolSize[1] += m_fTextGap * N.m_dY;
    // Cleared once it has been added to the position, so that the gap is not applied a second time
    // by a later step.
    m_fTextGap = 0.0f;
  }
  if (markup != nullptr) {
    if (n >= 2 && m_uiTextPlacement == 0 && type != 18) {
      const QmgVector2d N = across();
      const QmKRiDimensionWire* e1 = m_pExtensionLine1.Get();
      if (e1 != nullptr && e1->m_aPoints.GetCount() >= 2) {
        const QmgVector2d e = Minus(e1->m_aPoints[1], e1->m_aPoints[0]);
        const QmgVector2d d1 = Minus(m_aDimensionLinePoints[1], m_aDimensionLinePoints[0]);
        // A negative cross product means the first extension line runs against the normal, and the
        // gap changes sign to follow it. For a line (10, 0) and an extension (0, -5) it is -50, so
        // a gap of 2 moves the value by (0, -2). A zero-length extension line gives no side and
        // leaves the sign alone.
        if (std::hypot(e.m_dX, e.m_dY) > 0.0 && e.m_dY * d1.m_dX - d1.m_dY * e.m_dX < 0.0) m_fTextGap = -m_fTextGap;
      }
      m_adSymbolSize[0] += m_fTextGap * N.m_dX;
      m_adSymbolSize[1] += m_fTextGap * N.m_dY;
      m_fTextGap = 0.0f;
    }
  }
  m_ucNeedsLayout = 0;
  FinishLayout(parameters);
}

// Puts the size of the values, unrotated and with its corner at the origin, into box. Without a
// main value the box is 0 by 0, even if a dual value exists.
void QmKRiDimensionCV5::ComputeValuesBox(const QmMarkupTessParam& parameters, QmKRiFrame& box) const {
  const QmKRiDimValueCV5* main = m_pValue.Get();
  const QmKRiDimValueCV5* dual = m_pDualValue.Get();
  double width = 0.0, height = 0.0;
  if (main != nullptr) {
    auto core = [](const QmKRiDimValueCV5& v) { return double(v.m_fSymbolWidth) + v.m_fValueWidth + v.m_fToleranceWidth; };
    width = core(*main);
    height = main->m_fHeight;
    if (dual != nullptr) {
      if (GetBaseDualMode(m_uiDualValueMode) == 3) {
        // Side by side, the text height serves as the space between the values: cores of 20 and
        // 15, an after width of 2, an extra width of 1 and a text height of 3 give 41.
        width += core(*dual) + main->m_fAfterWidth + dual->m_fExtraWidth + m_fTextHeight;
        height = std::max(height, double(dual->m_fHeight));
      } else {
        width = std::max(width, core(*dual));
        height = main->m_fHeight + dual->GetSpacingBelow(parameters) + main->GetSpacingAbove(parameters) +
                 dual->m_fHeight;
      }
    }
  }
  box.SetBox(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height));
}

// Moves the value so that its turned box touches the leader end with the corner the leader meets
// first, then corrects for the gap, the anchor and a second value. Needs a leader of two points
// and a main value, otherwise nothing changes.
void QmKRiDimensionCV5::PlaceValueAtLeaderEnd(const QmMarkupTessParam& parameters) {
  const uint32_t m = m_aLeaderPoints.GetCount();
  if (m < 2 || m_pValue.Get() == nullptr) return;
  const QmgVector2d u = Normalized(Minus(m_aLeaderPoints[m - 1], m_aLeaderPoints[m - 2]));
  double alpha = GetAngle();
  // True for a leader running left, or straight down when it is vertical within 1e-6.
  bool back = u.m_dX < -1e-6 || (std::fabs(u.m_dX) < 1e-6 && u.m_dY < -1e-6);
  // This start value is none of the three middle anchors, so a source that is no dimension takes
  // the corner branch below.
  uint32_t anchor = 0xFFFFFFFFu;
  if (const auto* markup = dynamic_cast<const QmMarkupDimension*>(m_pSourceMarkup.Get())) anchor = markup->m_uiOptionValue;

  QmKRiFrame frame;
  ComputeValuesBox(parameters, frame);
  const double w = std::max(0.0f, frame.m_fWidth), h = std::max(0.0f, frame.m_fHeight);
  const double a = alpha * kPi / 180.0, ca = std::cos(a), sa = std::sin(a);
  auto turn = [&](double x, double y) { return QmgVector2d{ca * x - sa * y, sa * x + ca * y}; };
  // Corners run counterclockwise from the origin of the text, with the centre last. The neighbour
  // search and the text-up direction C[3] - C[0] depend on this order.
  const QmgVector2d C[5] = {turn(0.0, 0.0), turn(w, 0.0), turn(w, h), turn(0.0, h), turn(w / 2.0, h / 2.0)};
  double si[5];
  uint32_t k = 0;
  for (uint32_t i = 0; i < 5; ++i) {
    si[i] = C[i].m_dX * u.m_dX + C[i].m_dY * u.m_dY;
    // k becomes the corner that lies first along the leader; on a tie the lower index stays. The
    // centre cannot lie before all four corners, so k is at most 3.
    if (si[i] < si[k]) k = i;
  }
  auto offset = [&](const QmgVector2d& N, double dist) {
    m_adSymbolSize[0] += dist * N.m_dX;
    m_adSymbolSize[1] += dist * N.m_dY;
  };
  // Pythagoras: the part of a distance across the leader, from its squared length and its part
  // along the leader. The clamp keeps rounding from giving a negative root.
  auto rest = [](double l2, double t) { return std::sqrt(std::max(0.0, l2 - t * t)); };
  auto sq = [](const QmgVector2d& v) { return v.m_dX * v.m_dX + v.m_dY * v.m_dY; };
  const bool mid = anchor == 10 || anchor == 11 || anchor == 12;
  if (mid) {
    const QmgVector2d N{u.m_dY, -u.m_dX};
    const QmgVector2d kc = Minus(C[k], C[4]);
    const double q = rest(sq(kc), si[4] - si[k]);
    const double side = kc.m_dX * u.m_dY - kc.m_dY * u.m_dX;
    // The signed q is the part of corner minus centre along N. A 20 by 10 box with a leader (1, 0)
    // has k = 0, squared distance 125 and 10 along the leader, so q = 5.
    offset(N, side >= 0.0 ? m_fTextGap + q : m_fTextGap - q);
  } else {
    // The box corner next to the nearest one, on the side the value stands.
    const uint32_t j = back ? (k == 0 ? 3u : k - 1) : (k == 3 ? 0u : k + 1);
    // Turning the opposite way for a backward leader keeps N on one side of the text: leaders (1,
    // 0) and (-1, 0) both give (0, 1).
    const QmgVector2d N = back ? QmgVector2d{u.m_dY, -u.m_dX} : QmgVector2d{-u.m_dY, u.m_dX};
    // For a 20 by 10 box and a leader (0.6, 0.8), corner 1 lies 12 along the leader, so the value
    // moves 16 plus the gap.
    offset(N, rest(sq(Minus(C[k], C[j])), si[j] - si[k]) + m_fTextGap);
  }
  if (mid && (m_pDualValue.Get() == nullptr || GetBaseDualMode(m_uiDualValueMode) == 3))
    offset(Normalized(Minus(C[3], C[0])), m_pValue->m_fHeight * 0.5);
  m_fTextGap = 0.0f;
  // Carries the position from corner k back to the text origin C[0]. With k = 2 on an unturned 20
  // by 10 box this subtracts (20, 10).
  m_adSymbolSize[0] += C[0].m_dX - C[k].m_dX;
  m_adSymbolSize[1] += C[0].m_dY - C[k].m_dY;
  if (m_pDualValue.Get() != nullptr) {
    const double wm = double(m_pValue->m_fSymbolWidth) + m_pValue->m_fValueWidth + m_pValue->m_fToleranceWidth;
    const double hm = m_pValue->m_fHeight;
    // A main value narrower than the stack is centred in it: 20 in a width of 30 moves 5 along the
    // text.
    if (wm < w && GetBaseDualMode(m_uiDualValueMode) != 3) offset(Normalized(Minus(C[1], C[0])), (w - wm) * 0.5);
    if (hm < h) {
      double e = h - hm;
      // Stacked, the main value rises by the full difference and sits above the dual one: height 5
      // in a box of 12 moves 7. Side by side it is centred, moving 3.5.
      if (GetBaseDualMode(m_uiDualValueMode) == 3) e *= 0.5;
      offset(Normalized(Minus(C[3], C[0])), e);
    }
  }
  m_ucTextAlignment = 0;
}

// A nonzero selector replaces the main value, zero the dual one. The symmetric flag comes first
// here but goes last to the value's constructor.
void QmKRiDimensionCV5::CreateValue(uint8_t symmetric, double toleranceFactor, const QmStringWithFont& value,
                                    int8_t frameExtent, uint8_t scoreExtent, uint64_t /*unused*/,
                                    double upperDeviation, double lowerDeviation, uint16_t openingChar,
                                    uint16_t closingChar, const QmStringWithFont& upperTolerance,
                                    const QmStringWithFont& lowerTolerance, const QmStringWithFont& before,
                                    const QmStringWithFont& after, const QmStringWithFont& upperText,
                                    const QmStringWithFont& lowerText, const QmStringWithFont& extraText,
                                    uint8_t selector) {
  QmCstPtr<QmKRiDimValueCV5> made(new QmKRiDimValueCV5(toleranceFactor, value, frameExtent, scoreExtent,
                                                       upperDeviation, lowerDeviation, openingChar, closingChar,
                                                       upperTolerance, lowerTolerance, before, after, upperText,
                                                       lowerText, extraText, symmetric));
  (selector != 0 ? m_pValue : m_pDualValue) = made;
}
