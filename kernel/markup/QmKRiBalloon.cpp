/*
 * Turns a balloon markup into drawing values and then into a line, a frame and texts.
 * SetFromMarkup fills the texts, radius, line and position; ComputeLayout makes the text blocks
 * and measures them; BuildMarkupTessData gets the radius from those measures and draws. Without
 * placement the drawing stands around a 3D centre in frame draw mode, with one it lies in the
 * placement's plane at a 2D position. The current centre and positions are working values: a build
 * overwrites them from the saved copies before it adds the offsets of the parameters.
 */
#include "markup/QmKRiBalloon.h"

#include <algorithm>
#include <cmath>

#include "markup/QmKRiFrame.h"
#include "markup/QmMarkupBalloon.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupLeader.h"
#include "markup/QmMarkupPosition2d.h"
#include "markup/QmMarkupRichTextServices.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

QM_CHECK_IDENTITY(QmKRiBalloon, QmKRiLink);

QmKRiBalloon::QmKRiBalloon(const QmKRiBalloon& other)
    : QmKRiLink(other),
      m_sText(other.m_sText),
      m_ucPrefix(other.m_ucPrefix),
      m_aPositions2d(other.m_aPositions2d),
      m_pPositionArrow(other.m_pPositionArrow),
      m_ucTwoTexts(other.m_ucTwoTexts),
      m_sSecondText(other.m_sSecondText),
      m_dRadius(other.m_dRadius),
      m_fTextWidth(other.m_fTextWidth),
      m_fSecondTextWidth(other.m_fSecondTextWidth),
      m_uiAnchorCode(other.m_uiAnchorCode),
      m_iLeaderAnchorIndex(other.m_iLeaderAnchorIndex),
      m_uiLeaderAnchorCode(other.m_uiLeaderAnchorCode),
      m_uiShape(other.m_uiShape) {
  CopySymbolSizeIn(m_adSymbolSize, other.m_adSymbolSize);
  for (int i = 0; i < 3; ++i) {
    m_adStart[i] = other.m_adStart[i];
    m_adCentre[i] = other.m_adCentre[i];
    m_adDirection[i] = other.m_adDirection[i];
  }
  for (int i = 0; i < 2; ++i) {
    m_adSecondPosition[i] = other.m_adSecondPosition[i];
    m_adPosition[i] = other.m_adPosition[i];
  }
}

QmKRiBalloon::~QmKRiBalloon() = default;

// BuildMarkupTessData starts from these saved values, so a centre given to SetAnchor or a position
// given to SetPosition2d has to be saved before it can show in the drawing.
void QmKRiBalloon::SaveAnchor() {
  for (int i = 0; i < 3; ++i) m_adSavedAnchorPoint[i] = m_adCentre[i];
  for (int i = 0; i < 2; ++i) {
    m_adSavedPosition[i] = m_adPosition[i];
    m_adSavedSecondPosition[i] = m_adSecondPosition[i];
  }
}

void QmKRiBalloon::SetLine(const double start[3], const double end[3]) {
  double d[3];
  for (int i = 0; i < 3; ++i) {
    m_adStart[i] = start[i];
    m_adCentre[i] = end[i];
    d[i] = end[i] - start[i];
  }
  // The squared length is compared with 1e-24, a length of 1e-12, so coincident or non-finite
  // points do not reach the division and the old direction stays. From (0, 0, 0) to (3, 4, 0) the
  // square is 25 and the direction (0.6, 0.8, 0).
  const double n2 = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  if (n2 >= 1e-24 && std::isfinite(n2)) {
    const double n = std::sqrt(n2);
    for (int i = 0; i < 3; ++i) m_adDirection[i] = d[i] / n;
  }
}

bool QmKRiBalloon::AddPosition2d(const QmgVector2d& point, int32_t arrowKind) {
  // The point is appended before the kind is looked at, so it stays in the list even when the
  // answer is false. A negative kind adds a point without an arrow and answers true.
  m_aPositions2d.Append(point);
  if (arrowKind >= 34) return false;
  if (arrowKind >= 0 && !m_pPositionArrow) m_pPositionArrow = new QmKRiArrow(static_cast<uint8_t>(arrowKind));
  return true;
}

bool QmKRiBalloon::GetAnchorPoint(double out[3], const QmMarkupTessParam& parameters) const {
  if (!HasPlacement()) {
    for (int i = 0; i < 3; ++i) out[i] = m_adCentre[i];
    parameters.MapByStandard(out);
    return true;
  }
  QmMatrix m;
  m_pPlacement->ComputeMatrix(m, parameters);
  QmgVector3d p;
  m.TransformPoint(QmgVector3d(m_adPosition[0], m_adPosition[1], 0.0), p);
  out[0] = p.m_dX;
  out[1] = p.m_dY;
  out[2] = p.m_dZ;
  return true;
}

namespace {

// On a null position or a failed conversion out keeps what the caller put there; SetFromMarkup
// relies on this by filling in a fallback first.
bool Point3d(const QmMarkupPosition* position, double out[3]) {
  QmgVector3d p;
  if (position == nullptr || position->ComputePoint3d(p) != 0) return false;
  out[0] = p.m_dX;
  out[1] = p.m_dY;
  out[2] = p.m_dZ;
  return true;
}

bool HasPlane(const QmMarkupPosition* position) {
  return position != nullptr && position->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupPosition2d>()) &&
         static_cast<const QmMarkupPosition2d*>(position)->m_pPlane;
}

}  // namespace

uint32_t QmKRiBalloon::SetFromMarkup(QmCstPtr<QmMarkup>& markup, const QmMarkupTessParam& parameters) {
  if (!markup) return 0xFFFFFFFFu;
  m_uiAnchorCode = markup->m_uiOptionValue;
  if (!markup->IsKindOf(qm::ident::TypeOf<qm::ident::QmMarkupBalloon>())) return 0;
  const auto& balloon = static_cast<const QmMarkupBalloon&>(*markup);
  const uint32_t kind = balloon.m_uiBalloonValue;
  m_sText = balloon.m_sUpperText;
  if (kind == 2 || kind == 3 || kind == 4 || kind == 9) {
    m_sSecondText = balloon.m_sLowerText;
    m_ucTwoTexts = 1;
  }
  m_uiShape = kind;
  // The markup holds a diameter: 8 gives a radius of 4. A value of about zero leaves m_dRadius as
  // it is, and while that is zero too ComputeRadius works from the texts.
  if (std::fabs(balloon.m_dBalloonDouble) >= 1e-12) m_dRadius = balloon.m_dBalloonDouble / 2.0;
  m_oLinkGi.m_ucCentreByDefault = 1;
  m_oLinkGi.m_ucBalloon = 1;
  BuildLeadersFromMarkup(balloon, parameters);

  const QmMarkupPosition* position = balloon.GetPosition();
  double p[3] = {0.0, 0.0, 0.0};
  Point3d(position, p);
  const QmMarkupLeader* first = balloon.m_aLeaders.GetCount() != 0 ? balloon.m_aLeaders.GetAt(0) : nullptr;
  const bool leaderPoints = first != nullptr && first->m_aPositions.GetCount() != 0;
  // With neither a frame origin nor a plane the balloon is placed by 3D points: the line runs from
  // the last point of the first leader to the balloon's position. A first leader without points
  // leaves the line unchanged.
  if (!balloon.m_oFrameOrigin && !HasPlane(position)) {
    if (first == nullptr) {
      SetLine(p, p);
    } else if (leaderPoints) {
      double q[3] = {p[0], p[1], p[2]};
      Point3d(first->m_aPositions.GetAt(first->m_aPositions.GetCount() - 1), q);
      SetLine(q, p);
    }
  } else if (first == nullptr) {
    SetLine(p, p);
    SetPlacementFromMarkup(balloon, position, parameters, nullptr);
    if (HasPlane(position)) {
      const auto* p2 = static_cast<const QmMarkupPosition2d*>(position);
      m_adPosition[0] = p2->m_adPoint[0];
      m_adPosition[1] = p2->m_adPoint[1];
    }
  } else if (leaderPoints) {
    SetPlacementFromMarkup(balloon, position, parameters, nullptr);
    QmMatrix m;
    if (m_pPlacement) m_pPlacement->ComputeMatrix(m, parameters);
    QmgVector2d a(0.0, 0.0), b(0.0, 0.0);
    uint32_t count = 0;
    CollectSecondLeaderPoints(*first, m, a, b, count);
    // These points go in with kind -1, so the leader's arrow can come only from the last call
    // below, and the balloon's position ends up last in the list.
    for (uint32_t k = 0; k < m_aPositions.GetCount(); ++k) AddPosition2d(m_aPositions[k], -1);
    if (HasPlane(position)) {
      const auto* p2 = static_cast<const QmMarkupPosition2d*>(position);
      m_adPosition[0] = p2->m_adPoint[0];
      m_adPosition[1] = p2->m_adPoint[1];
    }
    int32_t arrow = -1;
    if (m_oLinkGi.GetLeaderCount() == 1 && m_oLinkGi.GetLeader(0)->m_pStartArrow)
      arrow = m_oLinkGi.GetLeader(0)->m_pStartArrow->m_ucKind;
    AddPosition2d(QmgVector2d(m_adPosition[0], m_adPosition[1]), arrow);
    QmgVector3d s, e;
    m.TransformPoint(QmgVector3d(a.m_dX, a.m_dY, 0.0), s);
    m.TransformPoint(count >= 2 ? QmgVector3d(b.m_dX, b.m_dY, 0.0)
                                : QmgVector3d(m_adPosition[0], m_adPosition[1], 0.0),
                     e);
    const double sp[3] = {s.m_dX, s.m_dY, s.m_dZ}, ep[3] = {e.m_dX, e.m_dY, e.m_dZ};
    SetLine(sp, ep);
    // One number carries two values: the low five bits are the code, the bits above them the
    // index. 75 is 2 x 32 + 11, so index 2 and code 11. A code of 31 is stored as 0xFFFFFFFF.
    m_iLeaderAnchorIndex = first->m_iSymbolKind >> 5;
    const int32_t code = first->m_iSymbolKind & 31;
    m_uiLeaderAnchorCode = code == 31 ? 0xFFFFFFFFu : static_cast<uint32_t>(code);
  }
  return 0;
}

void QmKRiBalloon::ComputeLayout(const QmMarkupTessParam& parameters) {
  QmKRiMarkup::ComputeLayout(parameters);
  m_fTextWidth = m_fSecondTextWidth = 0.0f;
  m_pTextBlock.Reset();
  m_pSecondTextBlock.Reset();
  QmStringWithFont text = m_sText;
  // A rich text is used as it is; a plain one is rebuilt behind the prefix. With the prefix set
  // and no text the string is still not empty, so a block is made for the prefix alone.
  if (!m_sText.IsRtf()) {
    QmString plain;
    if (m_ucPrefix) plain.ConcatInPlace(5, u"<!n!>");
    if (!m_sText.IsEmpty()) plain.ConcatInPlace(static_cast<int>(std::char_traits<char16_t>::length(m_sText.GetText())),
                                                m_sText.GetText());
    text = QmStringWithFont(plain);
  }
  if (!text.IsEmpty()) {
    if (QmLinesRichText* block = MakeItemRichText(text, parameters, 1.0f)) {
      m_pTextBlock.Adopt(block);
      TakeRichTextColor();
      m_fTextWidth = MeasureItemRichText(block).m_fChainWidth;
    }
  }
  if (!m_sSecondText.IsEmpty()) {
    if (QmLinesRichText* block = MakeItemRichText(m_sSecondText, parameters, 1.0f)) {
      m_pSecondTextBlock.Adopt(block);
      m_fSecondTextWidth = MeasureItemRichText(block).m_fChainWidth;
    }
  }
  const QmLinesRichText* first = m_pTextBlock ? m_pTextBlock.Get() : m_pSecondTextBlock.Get();
  if (first != nullptr) m_fTextHeight = MeasureItemRichText(first).m_fHeight;
  for (int i = 0; i < 2; ++i) {
    m_adSavedPosition[i] = m_adPosition[i];
    m_adSavedSecondPosition[i] = m_adSecondPosition[i];
  }
  m_ucNeedsLayout = 0;
  EnsureTextHeight(parameters);
}

// The circle passes through the corners of the text area: half the greater width and, for one
// text, half the height, for two the full height, since they stand above and below the centre. One
// text 8 wide and 6 high gives sqrt(9 + 16) = 5; two texts with height 3 and greatest width 8 also
// give 5.
double QmKRiBalloon::ComputeRadius() const {
  if (std::fabs(m_dRadius) >= 1e-12) return m_dRadius;
  const double h = m_fTextHeight;
  const double h2 = m_ucTwoTexts ? h * h : h * h / 4.0;
  const double half = std::max(m_fTextWidth, m_fSecondTextWidth) / 2.0;
  return std::sqrt(h2 + half * half);
}

void QmKRiBalloon::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                       QmMarkupDrawingState& state) {
  for (int i = 0; i < 3; ++i) m_adCentre[i] = m_adSavedAnchorPoint[i];
  for (int i = 0; i < 2; ++i) {
    m_adPosition[i] = m_adSavedPosition[i];
    m_adSecondPosition[i] = m_adSavedSecondPosition[i];
  }
  if (parameters.m_bOffsetSet) {
    if (!HasPlacement()) {
      for (int i = 0; i < 3; ++i) m_adCentre[i] += parameters.m_adOffset3d[i];
    } else {
      for (int i = 0; i < 2; ++i) {
        m_adPosition[i] += parameters.m_adOffset2d[i];
        m_adSecondPosition[i] += parameters.m_adOffset2d[i];
      }
      if (m_aPositions2d.GetCount() > 1) {
        const QmgVector2d& last = m_aPositions2d[m_aPositions2d.GetCount() - 1];
        m_adPosition[0] = last.m_dX;
        m_adPosition[1] = last.m_dY;
      }
    }
  }
  if (m_ucNeedsLayout == 1) ComputeLayout(parameters);
  const double r = ComputeRadius();
  QmKRiFrame frame;
  frame.SetCircle(m_adPosition[0], m_adPosition[1], static_cast<float>(r));
  frame.SetFrameTypeFromShape(m_uiShape);
  if (m_uiShape == 5 && m_pTextBlock) frame.m_fHalfHeight = MeasureItemRichText(m_pTextBlock.Get()).m_fLineSpacing;
  QmMatrix m;
  if (HasPlacement()) m_pPlacement->ComputeMatrix(m, parameters);
  QmMarkupTessData* target = &tess;
  // With one leader and separate drawings asked for, a new drawing replaces the earlier list and
  // takes the line, the frame and the texts alike; tess itself then receives nothing from the code
  // below.
  if (parameters.m_bPerLeader && m_oLinkGi.GetLeaderCount() == 1) {
    parameters.m_aLeaderDrawings.assign(1, new QmMarkupTessData);
    target = parameters.m_aLeaderDrawings[0].Get();
  }
  if (!HasPlacement()) {
    double a[3] = {m_adStart[0], m_adStart[1], m_adStart[2]};
    double c[3] = {m_adCentre[0], m_adCentre[1], m_adCentre[2]};
    parameters.MapByStandard(a);
    parameters.MapByStandard(c);
    ApplyColor(*target, parameters, state, false);
    target->BeginPolyline();
    target->AddPoint(state.TransformPoint(a[0], a[1], a[2]));
    target->AddPoint(state.TransformPoint(c[0], c[1], c[2]));
    target->EndEntity();
    const double d[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
    if (std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]) >= 1e-12) {
      const double none[3] = {0.0, 0.0, 0.0};
      DrawLeaderEnd(*target, parameters, state, a, none, d, -4, GetSecondaryColor(parameters));
    }
    ApplyColor(*target, parameters, state, false);
    // From here to EndFrameDrawMode the drawing is placed at the mapped centre, so both calls have
    // to stay under the same HasPlacement test.
    target->BeginFrameDrawMode(static_cast<float>(c[0]), static_cast<float>(c[1]), static_cast<float>(c[2]));
  }
  state.PushMatrix();
  state.MultiplyMatrix(m);
  frame.Draw(*target, state, parameters);
  state.WriteColor(*target, *ResolveItemColor(parameters));
  const double h = m_fTextHeight;
  const double x1 = m_adPosition[0] - m_fTextWidth / 2.0;
  // A single text is centred by lowering it half its height; with two, the first starts at the
  // centre's height and the second goes below. For h 4 and r 10 the second is 2 + 5 = 7 under the
  // centre.
  const double y1 = m_ucTwoTexts ? m_adPosition[1] : m_adPosition[1] - h / 2.0;
  const double x2 = m_adPosition[0] - m_fSecondTextWidth / 2.0;
  const double y2 = m_adPosition[1] - h / 2.0 - r / 2.0;
  const auto drawText = [&](QmLinesRichText* block, double x, double y) {
    if (block == nullptr) return;
    state.PushMatrix();
    state.Translate(x, y, 0.0);
    DrawItemRichText(*block, *target, parameters, state, 1, 0, 0);
    state.PopMatrix();
  };
  drawText(m_pTextBlock.Get(), x1, y1);
  drawText(m_pSecondTextBlock.Get(), x2, y2);
  state.PopMatrix();
  if (!HasPlacement()) target->EndFrameDrawMode();
  m_ucNeedsLayout = 0;
}
