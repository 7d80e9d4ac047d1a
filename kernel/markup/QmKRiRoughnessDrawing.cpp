// The drawing of the surface texture symbol: its leader and arrow, the
// base line, the mark with its bar and circles, and the texts.
#include <algorithm>
#include <cmath>
#include <optional>

#include "markup/QmDimensionDrawingGeometry.h"
#include "markup/QmKRiArrow.h"
#include "markup/QmKRiRoughness.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupRichTextServices.h"
#include "markup/QmMarkupStandardServices.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The arrow kinds drawn in the plane's own axes rather than along their
// leader.
bool TakesPlaneAxes(uint8_t kind) { return kind == 8 || kind == 11 || kind == 12 || kind == 16 || kind == 17; }

// Draws the arrow with its tip frame at p0, turned along the line from p0 to p1. The kinds of
// TakesPlaneAxes are turned by the symbol's angle instead. The matrix is pushed and popped here,
// so the caller's frame is unchanged afterwards.
void DrawLeaderArrow(QmKRiArrow& arrow, const QmgVector2d& p0, const QmgVector2d& p1, double angle,
                     QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                     float size) {
  QmgVector2d d{p1.m_dX - p0.m_dX, p1.m_dY - p0.m_dY};
  // Two coinciding points give no direction. The zero vector then skips the turn below, and the
  // arrow is drawn along the axes of the current frame.
  if (!Normalize2dChecked(d)) d = {0.0, 0.0};
  state.PushMatrix();
  state.Translate(p0.m_dX, p0.m_dY, 0.0);
  if (TakesPlaneAxes(arrow.m_ucKind)) {
    state.RotateZ(angle);
  } else if (d.m_dX != 0.0 || d.m_dY != 0.0) {
    state.RotateZ(DirectionAngleDegrees(d));
  }
  arrow.Draw(tess, parameters, state, size, false);
  state.PopMatrix();
}

}  // namespace

// Maps the current symbol position, held in m_adSymbolSize, through the placement's matrix.
// BuildMarkupTessData rewrites that position, so the result after a draw includes the offset and
// the anchor shift. Without a placement it returns false and leaves out untouched.
bool QmKRiRoughness::ComputeTextBox(QmgVector3d& out, const QmMarkupTessParam& parameters) const {
  if (!HasPlacement()) return false;
  QmMatrix m;
  m_pPlacement->ComputeMatrix(m, parameters);
  m.TransformPoint(QmgVector3d{m_adSymbolSize[0], m_adSymbolSize[1], 0.0}, out);
  return true;
}

// Makes and measures the rich texts, then hands the sizes to LayOutTexts. The widths and heights
// must be current before BuildMarkupTessData computes the symbol's box, which is why a pending
// layout is run there first.
void QmKRiRoughness::ComputeLayout(const QmMarkupTessParam& parameters) {
  QmKRiMarkup::ComputeLayout(parameters);
  // A text height that is not a number lays out as none given.
  if (!std::isfinite(m_fTextHeight)) m_fTextHeight = 0.0f;
  const double angle = HasPlacement() ? m_pPlacement->m_fAngle : 0.0;
  const bool fixed = GetMarkupStandardInt(parameters, "SizeRoughnessType", 0) == 1;
  // The lay direction: a rich-text lay text gives its code by its first
  // letter, or stands as a free text.
  uint32_t code = m_uiLayDirection;
  QmString freeText;
  // An RTF lay text starting with a known letter replaces the stored code, for example u'R' gives
  // 3. Another letter sets a free text, which is used below just when the stored code is 0; a
  // leading u'n' sets none.
  if (!m_sLayText.IsEmpty() && m_sLayText.IsRtf()) {
    const char16_t first = m_sLayText.GetLength() > 0 ? m_sLayText.GetAt(0) : 0;
    switch (first) {
      case u'M': code = 1; break;
      case u'C': code = 2; break;
      case u'R': code = 3; break;
      case u'P': code = 4; break;
      case u'X': code = 5; break;
      case u'=': code = 6; break;
      default:
        if (first != 0 && first != u'n') freeText = m_sLayText;
        break;
    }
  }
  m_pLayRichText = QmCstPtr<QmBaseRichText>();
  m_fLayTextWidth = m_fLayTextHeight = m_fLayTextDescent = 0.0f;
  if (code != 0 || !freeText.IsEmpty()) {
    const QmString text = code != 0 ? GetLayDirectionText(code) : freeText;
    m_pLayRichText = MakeMarkupRichText(QmStringWithFont(text, QmString(u"")), parameters, 1.0f, m_fTextHeight);
    const QmRichTextMetrics lay = MeasureMarkupRichText(m_pLayRichText.Get(), parameters);
    m_fLayTextWidth = lay.m_fChainWidth;
    m_fLayTextHeight = lay.m_fHeight;
    m_fLayTextDescent = lay.m_fLastLineDescent;
  }
  for (int i = 0; i < kQmRoughnessTextCount; ++i) {
    // Each slot is cleared before the empty test, so a text emptied since the last layout leaves
    // no old rich text or size behind. The null pointer is what the box and the drawing test to
    // skip the slot.
    m_aRichTexts[i] = QmCstPtr<QmBaseRichText>();
    m_aTextWidths[i] = m_aTextHeights[i] = m_aTextDescents[i] = 0.0f;
    if (m_aTexts[i].IsEmpty()) continue;
    m_aRichTexts[i] = MakeMarkupRichText(m_aTexts[i], parameters, 1.0f, 0.0f);
    const QmRichTextMetrics metrics = MeasureMarkupRichText(m_aRichTexts[i].Get(), parameters);
    m_aTextWidths[i] = metrics.m_fChainWidth;
    m_aTextHeights[i] = metrics.m_fHeight;
    m_aTextDescents[i] = metrics.m_fLastLineDescent;
  }
  LayOutTexts(m_fTextHeight, angle, fixed, static_cast<float>(parameters.GetEffectiveUnitFactor()),
              static_cast<float>(parameters.GetEffectiveScale()));
  m_ucNeedsLayout = 0;
}

void QmKRiRoughness::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                         QmMarkupDrawingState& state) {
  // The position restarts from the saved one at each draw. The anchor shift is written to
  // m_adSymbolSize below, so starting from that field would add the shift again with every redraw.
  QmgVector2d anchor{m_adSavedSymbolSize[0], m_adSavedSymbolSize[1]};
  if (parameters.m_bOffsetSet) {
    anchor.m_dX += parameters.m_adOffset2d[0];
    anchor.m_dY += parameters.m_adOffset2d[1];
  }
  m_adSymbolSize[0] = anchor.m_dX;
  m_adSymbolSize[1] = anchor.m_dY;
  const bool fixed = GetMarkupStandardInt(parameters, "SizeRoughnessType", 0) == 1;
  if (!HasPlacement()) return;
  if (m_ucNeedsLayout != 0) ComputeLayout(parameters);

  QmMatrix m;
  m_pPlacement->ComputeMatrix(m, parameters);
  const double angle = m_pPlacement->m_fAngle;
  const double h = m_fTextHeight;
  // Width of the column before the mark: the widest of texts 0 to 2, but at least the text height.
  // With h = 3.5 and widths 2, 6 and 4 it is 6.
  const double colW = std::max({h, double(m_aTextWidths[0]), double(m_aTextWidths[1]), double(m_aTextWidths[2])});
  const double H1 = fixed ? h * static_cast<double>(1.4f) : h;
  const bool flip = IsFlipped(angle, fixed);
  ApplyColor(tess, parameters, state, false);

  // The symbol's box: the mark, its bar and its texts.
  const int n = m_aTextWidths[10] > 0.0f ? 3 : 2;
  // The box is measured from the start of that column. Text positions are relative to the mark's
  // vertex, so colW is added to them: a text at x = -6 with colW = 6 starts at 0.
  double minX = 0.0, minY = 0.0, maxX = colW + m_fBarLength + h, maxY = n * H1;
  for (int i = 0; i < kQmRoughnessTextCount; ++i) {
    if (m_aRichTexts[i].Get() == nullptr) continue;
    const double x = colW + m_aTextPositions[i].m_dX, y = m_aTextPositions[i].m_dY;
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x + m_aTextWidths[i]);
    maxY = std::max(maxY, y + m_aTextHeights[i]);
  }
  const double w = maxX - minX, v = maxY - minY;
  bool shift = true;
  double dx = 0.0, dy = 0.0;
  // The last digit of the code picks the column (0 none, 1 half, 2 full width) and the tens the
  // row (0 full, 1 half, 2 no height). For w = 20 and v = 10, code 11 gives dx = -10 and dy = -5.
  // Codes not listed, 20 among them, shift nothing.
  switch (m_iAnchorCode) {
    case 0: dy = -v; break;
    case 1: dx = -w / 2; dy = -v; break;
    case 2: dx = -w; dy = -v; break;
    case 10: dy = -v / 2; break;
    case 11: dx = -w / 2; dy = -v / 2; break;
    case 12: dx = -w; dy = -v / 2; break;
    case 21: dx = -w / 2; break;
    case 22: dx = -w; break;
    default: break;
  }
  const QmMarkup* source = m_pSourceMarkup.Get();
  if (source != nullptr && source->GetBehaviourBit11() && (m_iAnchorCode == 1 || m_iAnchorCode == 11 ||
                                                           m_iAnchorCode == 21)) {
    dx = 0.0;
    shift = false;
  }
  const double a = angle * kPi / 180.0;
  // The shift is measured along the symbol's own axes, so it is turned by the placement angle
  // before it is added. At 90 degrees, dx = -10 and dy = 0 move the anchor by (0, -10).
  anchor.m_dX += dx * std::cos(a) - dy * std::sin(a);
  anchor.m_dY += dx * std::sin(a) + dy * std::cos(a);
  if (!shift) anchor.m_dX -= colW;
  m_adSymbolSize[0] = anchor.m_dX;
  m_adSymbolSize[1] = anchor.m_dY;

  // Leader and its arrow.
  state.PushMatrix();
  state.MultiplyMatrix(m);
  // Drawn per part, the leaders and their arrows go into a drawing of
  // their own; the symbol and texts stay in the given one.
  QmMarkupTessData* leaderDrawing = &tess;
  if (parameters.m_bPerLeader) {
    // The list is replaced by one new drawing, which the caller finds in the parameters
    // afterwards. It needs its own colour entry, as the one written earlier went to tess.
    parameters.m_aLeaderDrawings.assign(1, new QmMarkupTessData);
    leaderDrawing = parameters.m_aLeaderDrawings[0].Get();
    ApplyColor(*leaderDrawing, parameters, state, true);
  }
  QmMarkupTessData& leaders = *leaderDrawing;
  const uint32_t count = m_aLeaderPoints.GetCount();
  // An attached leader ends at the symbol, so its last point follows the anchor after the offset
  // and shift. This has to come after the anchor is final and before the polyline is drawn.
  if (count >= 2 && m_bLeaderAttached != 0) m_aLeaderPoints[count - 1] = anchor;
  AddTransformedPolyline2d(leaders, state.GetTopMatrix(), m_aLeaderPoints.GetData(), count);
  const float arrowSize =
      static_cast<float>(parameters.GetEffectiveScale() * GetMarkupArrowSize(parameters, parameters.m_fBaseSymbolSize));
  // A negative kind means no arrow. Two points are needed because the second one gives the
  // direction.
  if (m_iLeaderArrowKind >= 0 && count >= 2) {
    QmKRiArrow arrow(static_cast<uint8_t>(m_iLeaderArrowKind));
    DrawLeaderArrow(arrow, m_aLeaderPoints[0], m_aLeaderPoints[1], angle, leaders, parameters, state, arrowSize);
  }
  const uint32_t links = m_aPositions.GetCount();
  AddTransformedPolyline2d(leaders, state.GetTopMatrix(), m_aPositions.GetData(), links);
  if (m_pItemArrow.Get() != nullptr && links >= 2)
    DrawLeaderArrow(*m_pItemArrow, m_aPositions[0], m_aPositions[1], angle, leaders, parameters, state, arrowSize);

  // The symbol in its own frame: the vertex of the mark at the origin.
  state.Translate(anchor.m_dX, anchor.m_dY, 0.0);
  state.RotateZ(angle + (m_bHalfTurn != 0 ? 180.0 : 0.0));
  if (HasBaseLine()) {
    // With shift on, the frame's origin is the start of the base line, and the later translation
    // moves it on to the vertex. With shift off the origin is the vertex already, so the line
    // starts at -colW. For colW = 6, a bar of 10 and h = 3.5 the line is 19.5 long either way.
    const double x0 = shift ? 0.0 : -colW;
    AddSegment2d(tess, state, x0, 0.0, x0 + colW + m_fBarLength + h, 0.0);
  }
  if (shift) state.Translate(colW, 0.0, 0.0);
  const QmRoughnessMarkGeometry g = ComputeMarkGeometry(m_fTextHeight, fixed);
  AddTransformedPolyline2d(tess, state.GetTopMatrix(), g.m_aMark, 3);
  if (g.m_bBar) AddTransformedPolyline2d(tess, state.GetTopMatrix(), g.m_aBar, 2);
  auto circle = [&](const QmgVector2d& centre) {
    state.PushMatrix();
    state.Translate(centre.m_dX, centre.m_dY, 0.0);
    AddCircle(tess, state, g.m_dCircleRadius, true);
    state.PopMatrix();
  };
  if (g.m_bJunctionCircle) circle(g.m_aMark[2]);
  if (g.m_bClosingLine) AddTransformedPolyline2d(tess, state.GetTopMatrix(), g.m_aClosingLine, 2);
  if (g.m_bInnerCircle) circle(g.m_sInnerCircleCentre);

  // Texts.
  if (const Colour* colour = ResolveItemColor(parameters)) state.WriteColor(tess, *colour);
  // Horizontal run of a 60 degree stroke that rises by H1, for example about 4.04 for H1 = 7. It
  // places the flipped lay text.
  const double s = H1 / std::tan(kPi / 3.0);
  // The texts of a half-turned symbol are mirrored inside their boxes
  // across both axes, so that they read upright again.
  std::optional<QmMarkupTessParam> mirrored;
  if (m_bHalfTurn != 0) {
    mirrored.emplace(parameters);
    mirrored->m_uiTextMirrorMode = 7;
  }
  const QmMarkupTessParam& textParameters = mirrored ? *mirrored : parameters;
  auto drawText = [&](QmBaseRichText* text, double x, double y) {
    if (text == nullptr) return;
    state.PushMatrix();
    state.Translate(x, y, 0.0);
    // A flipped text is turned about its own start point and runs back from there. The lay text
    // therefore starts at its far end: with s = 4 and a width of 3 it starts at 7 and reaches back
    // to 4.
    if (flip) state.RotateZ(180.0);
    DrawMarkupRichText(text, tess, textParameters, state);
    state.PopMatrix();
  };
  if (flip)
    drawText(m_pLayRichText.Get(), s + m_fLayTextWidth, h);
  else
    drawText(m_pLayRichText.Get(), h, 0.0);
  for (int i = 0; i < kQmRoughnessTextCount; ++i)
    drawText(m_aRichTexts[i].Get(), m_aTextPositions[i].m_dX, m_aTextPositions[i].m_dY);
  state.PopMatrix();
  m_ucNeedsLayout = 0;
}
