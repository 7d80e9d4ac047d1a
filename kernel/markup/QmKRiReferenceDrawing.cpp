// The layout and drawing of datum references, datum targets and balloons:
// the frame or circle, its leader, its texts.
#include <algorithm>
#include <cmath>

#include "base/QmStringWithFont.h"
#include "markup/QmDimensionDrawingGeometry.h"
#include "markup/QmKRiFrame.h"
#include "markup/QmKRiPlacement.h"
#include "markup/QmKRiReference.h"
#include "markup/QmMarkup.h"
#include "markup/QmMarkupDatum.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupRichTextServices.h"
#include "markup/QmMarkupStandardServices.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"
#include "transformation/QmMatrix.h"

// With a placement the anchor is a point of the placement's plane and goes through its matrix;
// without one it is the 3D position, moved by the parameters' matrix when that is active. Neither
// path fails, so the result is true in both cases.
bool QmKRiReference::ComputeTextBox(QmgVector3d& out, const QmMarkupTessParam& parameters) const {
  if (HasPlacement()) {
    QmMatrix m;
    m_pPlacement->ComputeMatrix(m, parameters);
    m.TransformPoint(QmgVector3d{m_adSymbolSize[0], m_adSymbolSize[1], 0.0}, out);
    return true;
  }
  out = m_sPosition3d;
  if (parameters.m_bMatrixActive) {
    QmgVector3d moved;
    parameters.m_oMatrix.TransformPoint(out, moved);
    out = moved;
  }
  return true;
}

// Keeps what BuildMarkupTessData starts from. That method overwrites the working position, symbol
// size and centre with these copies, so a change to one of them that is not saved is gone with the
// next drawing. An empty leader leaves the saved end as it was.
void QmKRiReference::SaveAnchor() {
  m_sSavedPosition3d = m_sPosition3d;
  CopySymbolSizeOut(m_adSymbolSize, m_adSavedSymbolSize);
  m_sLayoutCenter = m_sCenter;
  const uint32_t n = m_aLeaderPoints.GetCount();
  if (n != 0) m_sSavedLeaderEnd = m_aLeaderPoints[n - 1];
}

// Builds and measures the texts, takes the text height from the first text present, then sets the
// symbol on its leader with that height. BuildMarkupTessData calls this while m_ucNeedsLayout is
// set and relies on the blocks and widths it leaves.
void QmKRiReference::ComputeLayout(const QmMarkupTessParam& parameters) {
  QmKRiMarkup::ComputeLayout(parameters);
  // A text height that is not a number lays out as none given.
  if (!std::isfinite(m_fTextHeight)) m_fTextHeight = 0.0f;
  m_fText1Width = m_fText2Width = 0.0f;
  const bool textMode =
      m_bSplitSymbol == 0 && m_bBalloon == 0 && GetMarkupStandardInt(parameters, "TXTDatumMode", 0) == 2;
  const QmString first = ComposeFirstText(textMode);
  // The pointers also tell which texts exist: the height choice below and the drawing both skip a
  // null one, so the blocks of an earlier layout have to go first.
  m_pText1 = m_pText2 = m_pIndividuallyText = QmCstPtr<QmBaseRichText>();
  QmRichTextMetrics metrics1, metrics2, metricsI;
  if (!first.IsEmpty()) {
    m_pText1 = MakeMarkupRichText(QmStringWithFont(first, m_sText1.GetFontName()), parameters, 1.0f, 0.0f);
    metrics1 = MeasureMarkupRichText(m_pText1.Get(), parameters);
    m_fText1Width = metrics1.m_fChainWidth;
    TakeRichTextColor();
  }
  if (!m_sText2.IsEmpty()) {
    m_pText2 = MakeMarkupRichText(m_sText2, parameters, 1.0f, 0.0f);
    metrics2 = MeasureMarkupRichText(m_pText2.Get(), parameters);
    m_fText2Width = metrics2.m_fChainWidth;
    TakeRichTextColor();
  }
  if (!m_sIndividually.IsEmpty()) {
    m_pIndividuallyText =
        MakeMarkupRichText(QmStringWithFont(m_sIndividually, QmString(u"")), parameters, 1.0f, 0.0f);
    metricsI = MeasureMarkupRichText(m_pIndividuallyText.Get(), parameters);
  }
  const bool baseline = IsMarkupBaselineMode(GetMarkupDisplayFlags(parameters));
  // The order is the precedence: first text, second text, then the individually text. The first
  // one present decides alone, since the loop stops after it. With no first text, a second one
  // with ascent 2.5 and descent 0.5 gives height 3 outside baseline mode.
  for (const auto* m : {m_pText1.Get() ? &metrics1 : nullptr, m_pText2.Get() ? &metrics2 : nullptr,
                        m_pIndividuallyText.Get() ? &metricsI : nullptr}) {
    if (m == nullptr) continue;
    const float height = baseline ? m->m_fHeight : m->m_fFirstLineAscent + m->m_fLastLineDescent;
    // A zero, negative or non-finite measure keeps the earlier height; the loop does not go on to
    // the next text.
    if (height > 0.0f && std::isfinite(height)) m_fTextHeight = height;
    break;
  }
  m_fText1LineHeight = metrics1.m_fHeight;
  // The placing needs the measured height, and the two saves below need the placed anchor and
  // leader end, so this order has to stay.
  PlaceOnLeader(m_fTextHeight);
  CopySymbolSizeOut(m_adSymbolSize, m_adSavedSymbolSize);
  if (m_aLeaderPoints.GetCount() != 0) m_sSavedLeaderEnd = m_aLeaderPoints[m_aLeaderPoints.GetCount() - 1];
  EnsureTextHeight(parameters);
}

// Two paths lead to the same symbol code: without a placement the symbol is drawn in frame draw
// mode around the leader's end, with one it is drawn in the plane through the placement's matrix.
// Both leave origin, centre and radius for the steps after them.
void QmKRiReference::BuildMarkupTessData(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                         QmMarkupDrawingState& state) {
  // 1. Working copies from the saved anchor and layout centre.
  m_sPosition3d = m_sSavedPosition3d;
  CopySymbolSizeIn(m_adSymbolSize, m_adSavedSymbolSize);
  m_sCenter = m_sLayoutCenter;
  const uint32_t n0 = m_aLeaderPoints.GetCount();
  // The leader end moves onto the symbol at every drawing: each starts
  // from the end the layout gave, so that drawings do not add up.
  if (n0 != 0 && m_ucNeedsLayout == 0) m_aLeaderPoints[n0 - 1] = m_sSavedLeaderEnd;
  // The offset is a 3D one for a symbol without placement and a 2D one in the plane otherwise. In
  // the plane, anchor and centre move by the same amount, which keeps their distance, the circle's
  // radius.
  if (parameters.m_bOffsetSet) {
    if (!HasPlacement()) {
      m_sPosition3d = m_sPosition3d + QmgVector3d{parameters.m_adOffset3d[0], parameters.m_adOffset3d[1],
                                                  parameters.m_adOffset3d[2]};
    } else {
      m_adSymbolSize[0] += parameters.m_adOffset2d[0];
      m_adSymbolSize[1] += parameters.m_adOffset2d[1];
      m_sCenter.m_dX += parameters.m_adOffset2d[0];
      m_sCenter.m_dY += parameters.m_adOffset2d[1];
      if (n0 > 1) m_aLeaderPoints[n0 - 1] = {m_adSymbolSize[0], m_adSymbolSize[1]};
    }
  }
  if (m_ucNeedsLayout != 0) ComputeLayout(parameters);

  // 2. What is drawn.
  bool drawSymbol = true, drawText = true;
  if (const QmMarkup* source = m_pSourceMarkup.Get()) {
    // Mode 1 keeps the symbol and drops the texts, mode 2 drops both; the leader code below runs
    // in either case. Without a source markup both are drawn.
    const uint32_t mode = source->GetBehaviourBits5To6();
    if (mode == 2) drawSymbol = drawText = false;
    if (mode == 1) drawText = false;
  }

  // 3. Frame size.
  const float h = m_fTextHeight;
  const bool baseline = IsMarkupBaselineMode(GetMarkupDisplayFlags(parameters));
  const double scale = GetMarkupStandardDouble(parameters, "TXTDatumScaleForFrame", 0.0);
  const QmDatumFrameSize f =
      ComputeFrameSize(h, m_fText1Width, baseline, m_pText1.Get() != nullptr, scale, m_fText1LineHeight);
  const double W = f.m_fWidth, H = f.m_fHeight;
  const bool frame = IsFrameSymbol();

  // 4. Placement.
  QmMatrix m;
  if (HasPlacement()) m_pPlacement->ComputeMatrix(m, parameters);
  // These stay zero without a placement, because the frame draw mode begun in step 5 makes the
  // leader's end the origin.
  QmgVector2d origin{0.0, 0.0}, centre{0.0, 0.0};
  double r = 0.0;
  const uint32_t n = m_aLeaderPoints.GetCount();
  state.PushMatrix();
  if (!HasPlacement()) {
    // 5. In model space: the leader, a mark at its start for circles, and
    // the symbol facing the view at its end.
    QmgVector3d a = m_sLeaderStart, b = m_sPosition3d;
    if (parameters.m_bMatrixActive) {
      QmgVector3d ta, tb;
      parameters.m_oMatrix.TransformPoint(a, ta);
      parameters.m_oMatrix.TransformPoint(b, tb);
      a = ta;
      b = tb;
    }
    ApplyColor(tess, parameters, state, false);
    tess.BeginPolyline();
    tess.AddPoint(state.TransformPoint(a.m_dX, a.m_dY, a.m_dZ));
    tess.AddPoint(state.TransformPoint(b.m_dX, b.m_dY, b.m_dZ));
    tess.EndEntity();
    const QmgVector3d d = b - a;
    // A leader no longer than about 1e-12 gives no direction, so the mark at its start is left
    // out.
    if (!frame && d.SquaredLength() >= 1e-24) {
      const double point[3] = {a.m_dX, a.m_dY, a.m_dZ};
      const double normal[3] = {0.0, 0.0, 1.0};
      const double direction[3] = {d.m_dX, d.m_dY, d.m_dZ};
      DrawLeaderEnd(tess, parameters, state, point, normal, direction, -4, nullptr);
    }
    ApplyColor(tess, parameters, state, false);
    tess.BeginFrameDrawMode(static_cast<float>(b.m_dX), static_cast<float>(b.m_dY), static_cast<float>(b.m_dZ));
    // The anchor lies on the circle, so its distance from the centre is the radius: anchor (0, 0)
    // and centre (3, 4) give 5.
    r = std::hypot(m_adSymbolSize[0] - m_sCenter.m_dX, m_adSymbolSize[1] - m_sCenter.m_dY);
  } else {
    // 6. In the plane: the symbol moved by its anchor code, the leader end
    // onto it.
    QmgVector2d attach{m_adSymbolSize[0], m_adSymbolSize[1]};
    if (frame) {
      QmgVector2d p = attach;
      PlaceByAnchorCode(m_iAnchorCode, true, W, H, p);
      // The leader end takes the same shift as the box and then the attach offset. An end at (10,
      // 10), a box moved from there to (4, 10) and an offset of (12, 0) give (18, 10).
      if (n >= 2) {
        const QmgVector2d offset = LeaderAttachOffset(m_iLeaderAttachCode, W, H);
        QmgVector2d& last = m_aLeaderPoints[n - 1];
        last.m_dX += p.m_dX - attach.m_dX + offset.m_dX;
        last.m_dY += p.m_dY - attach.m_dY + offset.m_dY;
      }
      attach = p;
    } else {
      // The radius is taken before the centre moves. Anchor and centre then shift together, so it
      // still holds afterwards.
      r = std::hypot(attach.m_dX - m_sCenter.m_dX, attach.m_dY - m_sCenter.m_dY);
      QmgVector2d p = m_sCenter;
      PlaceByAnchorCode(m_iAnchorCode, false, 2.0 * r, 2.0 * r, p);
      attach.m_dX += p.m_dX - m_sCenter.m_dX;
      attach.m_dY += p.m_dY - m_sCenter.m_dY;
      m_sCenter = p;
      if (n >= 2) {
        // The end is put where the line from the centre to the point before it cuts the circle:
        // centre (0, 0), radius 5 and previous point (30, 40) give (3, 4). When that point falls
        // on the centre there is no direction and the end lies at the centre, as it does when no
        // text is drawn.
        QmgVector2d d{m_aLeaderPoints[n - 2].m_dX - p.m_dX, m_aLeaderPoints[n - 2].m_dY - p.m_dY};
        if (d.m_dX * d.m_dX + d.m_dY * d.m_dY <= 1e-24 || !Normalize2dChecked(d)) d = {0.0, 0.0};
        m_aLeaderPoints[n - 1] = drawText ? QmgVector2d{p.m_dX + r * d.m_dX, p.m_dY + r * d.m_dY} : p;
      }
    }
    m_adSymbolSize[0] = attach.m_dX;
    m_adSymbolSize[1] = attach.m_dY;
    // 7. The leaders of the link part end on the symbol, described to them
    // by the frame record in the placement's plane.
    if (m_oLinkGi.GetLeaderCount() != 0) {
      // The box or circle is described around (0, 0), and the record's origin then carries it to
      // the symbol. This is why q comes from the box corner for a frame but from the centre for a
      // circle.
      QmKRiFrame& record = m_oLinkGi.m_oFrame;
      if (frame) {
        record.SetBox(0.0f, 0.0f, static_cast<float>(W), static_cast<float>(H));
        record.SetFrameType(1);
      } else {
        record.SetCircle(0.0, 0.0, static_cast<float>(r));
        record.SetShapeFromBalloon(m_uiBalloonShape);
      }
      record.SetPlacement(QmCstPtr<QmKRiPlacement>(new QmKRiPlacement(*m_pPlacement.Get())));
      const QmgVector2d p = frame ? attach : m_sCenter;
      QmgVector3d q;
      m.TransformPoint(QmgVector3d{p.m_dX, p.m_dY, 0.0}, q);
      // The record's box stands at the symbol, not at the plane's origin.
      record.m_adOrigin[0] = q.m_dX;
      record.m_adOrigin[1] = q.m_dY;
      record.m_adOrigin[2] = q.m_dZ;
      const QmgVector3d normal{m.m_ad[8], m.m_ad[9], m.m_ad[10]};
      const float arrow = static_cast<float>(parameters.GetEffectiveScale() *
                                            GetMarkupArrowSize(parameters, parameters.m_fBaseSymbolSize));
      // The plane's matrix is not on the state yet, as the end point q has already been through
      // it; it is multiplied in afterwards for what is given in plane coordinates.
      m_oLinkGi.DrawLeaders(tess, parameters, state, q, GetSecondaryColor(parameters), ResolveItemColor(parameters),
                            arrow, drawSymbol ? 1 : 0, normal, nullptr, nullptr, 1, nullptr);
    }
    // The leader in the plane, unless the leader set drew it already.
    state.MultiplyMatrix(m);
    ApplyColor(tess, parameters, state, false);
    if (m_oLinkGi.GetLeaderCount() == 0)
      AddTransformedPolyline2d(tess, state.GetTopMatrix(), m_aLeaderPoints.GetData(), m_aLeaderPoints.GetCount());
    origin = attach;
    centre = m_sCenter;
  }

  // 8. The symbol.
  ApplyLineColor(tess, parameters, state, false);
  QmgVector2d t1{0.0, 0.0}, t2{0.0, 0.0};
  const double w1 = m_fText1Width, w2 = m_fText2Width;
  if (frame) {
    if (drawSymbol) {
      const QmgVector2d box[5] = {{origin.m_dX, origin.m_dY},
                                  {origin.m_dX + W, origin.m_dY},
                                  {origin.m_dX + W, origin.m_dY + H},
                                  {origin.m_dX, origin.m_dY + H},
                                  {origin.m_dX, origin.m_dY}};
      AddTransformedPolyline2d(tess, state.GetTopMatrix(), box, 5);
    }
    // Text 1 is centred by its width and the text height: W 10 and a text 6 wide leave 2 on either
    // side. Text 2 starts at the lower left margin.
    t1 = {origin.m_dX + (W - w1) * 0.5, origin.m_dY + (H - h) * 0.5};
    t2 = {origin.m_dX + f.m_fMargin, origin.m_dY + f.m_fMargin};
  } else {
    if (drawSymbol) {
      if (m_ucKind == 3) {
        QmKRiFrame outline;
        outline.SetCircle(centre.m_dX, centre.m_dY, static_cast<float>(r));
        outline.SetShapeFromBalloon(m_uiBalloonShape);
        outline.Draw(tess, state, parameters);
      } else if (HasPlacement()) {
        const double c[2] = {centre.m_dX, centre.m_dY};
        const double o[2] = {origin.m_dX, origin.m_dY};
        AddArcSteps(tess, state, c, o, o, true, false, 10.0);
      } else {
        // This circle stands on the leader's end with its lowest point at the origin, so its
        // centre is r above it. The centre is updated for the dividing line and the texts that
        // follow.
        state.PushMatrix();
        state.Translate(0.0, r, 0.0);
        AddCircle(tess, state, r, true);
        state.PopMatrix();
        centre = {0.0, r};
      }
      if (m_bSplitSymbol != 0) AddSegment2d(tess, state, centre.m_dX - r, centre.m_dY, centre.m_dX + r, centre.m_dY);
    } else if (!HasPlacement()) {
      centre = {0.0, r};
    }
    t1 = m_bSplitSymbol != 0 ? QmgVector2d{centre.m_dX - w1 * 0.5, centre.m_dY}
                             : QmgVector2d{centre.m_dX - w1 * 0.5, centre.m_dY - h * 0.5};
    // In a split symbol text 2 sits in the middle of the lower half: with centre height 0, h 2 and
    // r 6 it starts at -4 and reaches up to -2, around the half radius at -3.
    t2 = {centre.m_dX - w2 * 0.5, centre.m_dY - h * 0.5 - r * 0.5};
  }

  // 9, 10. Texts.
  if (const Colour* colour = ResolveItemColor(parameters)) state.WriteColor(tess, *colour);
  if (drawText) {
    auto draw = [&](QmBaseRichText* text, double x, double y) {
      if (text == nullptr) return;
      state.PushMatrix();
      state.Translate(x, y, 0.0);
      DrawMarkupRichText(text, tess, parameters, state);
      state.PopMatrix();
    };
    draw(m_pText1.Get(), t1.m_dX, t1.m_dY);
    draw(m_pText2.Get(), t2.m_dX, t2.m_dY);
    draw(m_pIndividuallyText.Get(), t1.m_dX + 1.1 * (m_bSplitSymbol != 0 ? r : W), t1.m_dY);
    // The datum's four further texts (upper, lower, left, right) around
    // the frame: right, lower, upper, then left of it.
    const auto* datum = dynamic_cast<const QmMarkupDatum*>(m_pSourceMarkup.Get());
    if (datum != nullptr && m_bSplitSymbol == 0) {
      for (uint32_t index : {3u, 1u, 0u, 2u}) {
        const QmString& text = datum->m_asStrings[index];
        if (text.IsEmpty()) continue;
        // Plain or rich-text coded, as the markup holds it.
        QmCstPtr<QmBaseRichText> block = MakeMarkupRichText(QmStringWithFont(text, QmString(u"")), parameters, 1.0f, 0.0f);
        if (block.Get() == nullptr) continue;
        double x = t1.m_dX, y = t1.m_dY;
        if (index == 3) x += 1.1 * W;
        if (index == 1) y -= 1.1 * H;
        if (index == 0) y += 1.1 * H;
        // A text on the left must end before the frame, so its own width counts: width 8 and H 10
        // move it 13.5 to the left.
        if (index == 2) x -= MeasureMarkupRichText(block.Get(), parameters).m_fBoxWidth + 0.55 * H;
        draw(block.Get(), x, y);
      }
    }
  }

  // 11. End.
  state.PopMatrix();
  if (!HasPlacement()) tess.EndFrameDrawMode();
  // With the flag down, the next drawing reuses the blocks and widths and resets the leader end
  // from its saved copy.
  m_ucNeedsLayout = 0;
  m_dLastFrameWidth = W;
  m_dLastFrameHeight = H;
}
