// The drawing of a dimension value: its blocks left to right on the value
// line, the stacked tolerances, the texts above and below, the frame, the
// score line and the arc of curvilinear dimensions.
#include <algorithm>
#include <cmath>

#include "markup/QmDimensionDrawingGeometry.h"
#include "markup/QmKRiDimValue.h"
#include "markup/QmKRiFrame.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupStandardServices.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

// A tolerance text of exactly "0" counts as absent, like an empty one; "0.0" or "+0" still counts
// as shown.
bool Shown(const QmStringWithFont& tolerance) { return !tolerance.IsEmpty() && tolerance.Compare(u"0") != 0; }

}  // namespace

// Nothing is measured here: the method reads m_aBlockMetrics and the stored widths, which have to
// be up to date, and moves a pen along by them. It returns the measured m_fTotalWidth, while frame
// brings back the box of what was drawn, in the coordinates of d.
float QmKRiDimValue::Draw(QmMarkupTessData& tess, const QmMarkupTessParam& parameters, QmMarkupDrawingState& state,
                          const QmDimValueDrawing& d, QmKRiFrame& frame) {
  const QmRichTextMetrics* m = m_aBlockMetrics;
  const float T = d.m_fTextHeight;
  const bool curved = m_uiDimensionType == 3 || m_uiDimensionType == 17;
  // The narrowed extent is stored in the member, so it outlasts this call.
  if (m_cFrameExtent == 2 && !Has(kUpperText) && !Has(kBefore) && !Has(kAfter)) m_cFrameExtent = 1;
  // Extent -1 means no frame, 0 takes in symbol and value, 1 adds the tolerances and 2 the texts
  // before and after. Curved types do the same bookkeeping even without a frame, because their arc
  // is placed from arcAnchor and valueWidth.
  const bool framesItems = m_cFrameExtent != -1 || curved;
  const bool framesSides = m_cFrameExtent == 2 || curved;
  const bool framesTolerances = m_cFrameExtent == 1 || m_cFrameExtent == 2 || curved;

  double y = d.m_fY, x = d.m_fX;
  // Off the line d.m_fY is ignored and the value hangs one value height below the origin.
  if (!d.m_bOnLine) y = -m_fHeight;
  if (((GetMarkupDisplayFlags(parameters) & 0x30u) == 0x30u || d.m_bBaseline) && Has(kValue))
    y -= m[kValue].m_fLastLineDescent;
  x = GetAlignedStart(x, d.m_ucAlignment);
  double D = 0.0, M = 0.0;
  if (d.m_bOnLine) {
    D = GetValueDescent();
    // M is the deepest descent on the line. Each block is raised by M less its own descent, which
    // brings the baselines together: with a value descent of 1 and 2 for the text before, the
    // value goes up by 1 and the text before by 0.
    M = std::max({D, Has(kBefore) ? std::max(0.0f, m[kBefore].m_fLastLineDescent) : 0.0,
                  Has(kAfter) ? double(m[kAfter].m_fLastLineDescent) : 0.0});
  }
  const double upperH = Has(kUpperText) ? m[kUpperText].m_fHeight : 0.0;
  double lowerH = Has(kLowerText) ? m[kLowerText].m_fHeight : 0.0;

  // Mode 1 draws just an outline with one row per text line. With a text height of 3 and texts
  // above and below, it runs from y - 3 to y + 6. It returns before frame is touched, so the
  // caller's frame keeps its earlier content.
  if (d.m_iDisplayMode == 1) {
    const double y0 = y + (Has(kLowerText) ? -m_fTextHeight : 0.0);
    const double h = m_fTextHeight * (1 + (Has(kUpperText) ? 1 : 0) + (Has(kLowerText) ? 1 : 0));
    const QmgVector2d box[5] = {{x, y0}, {x + m_fTotalWidth, y0}, {x + m_fTotalWidth, y0 + h}, {x, y0 + h}, {x, y0}};
    AddTransformedPolyline2d(tess, state.GetTopMatrix(), box, 5);
    return m_fTotalWidth;
  }

  state.PushMatrix();
  state.Translate(x, y, 0.0);
  auto draw = [&](Block b, double bx, double by) {
    if (!Has(b)) return;
    state.PushMatrix();
    state.Translate(bx, by, 0.0);
    DrawMarkupRichText(m_aBlocks[b].Get(), tess, parameters, state);
    state.PopMatrix();
  };
  // pen is where the next block goes, framed the width inside the drawn frame and drawn the width
  // reported to the caller. They advance separately, so a new block has to update each one that
  // concerns it.
  double pen = 0.0, drawn = 0.0, framed = 0.0, frameStart = 0.0, arcAnchor = 0.0, scoreStart = 0.0, scoreLength = 0.0;
  bool started = false;
  double valueWidth = m_fValueWidth;
  // The first framed item opens the frame and moves the pen on by half a text height; later calls
  // do nothing. The text before sets started by hand, since its own branch already adds that half
  // height.
  auto startFrame = [&]() {
    if (started) return;
    started = true;
    frameStart = pen;
    pen += T / 2.0;
  };

  if (d.m_bOnLine && Has(kBefore)) {
    draw(kBefore, 0.0, M - m[kBefore].m_fDescent + m_fBaselineShift);
    if (framesSides) {
      started = true;
      frameStart = 0.0;
      framed = m_fBeforeWidth;
    }
    drawn = m_fBeforeWidth;
    if (m_cScoreExtent == 2) scoreLength = m_fBeforeWidth;
    pen = m_fBeforeWidth + T / 2.0;
  } else if (!d.m_bOnLine) {
    // The text before is not drawn off the line, but its width is kept as an indent.
    pen = m_fBeforeWidth;
  }
  const bool tolerance = Shown(m_sUpperTolerance) || Shown(m_sLowerTolerance);
  // The brackets or the slash of a dual value stacked under the main one.
  const bool separated = !d.m_bOnLine && (d.m_iSeparatorKind == 1 || d.m_iSeparatorKind == 2);
  double sepHeight = parameters.GetDualSideSeparatorHeight();
  // A standard height of 0 falls back to 1.2 times the value height. For a value height of 10 the
  // separator is 12 high and starts at 5 - 6 = -1, centred on the value.
  if (sepHeight == 0.0) sepHeight = 1.2 * m_fHeight;
  const double sepWidth = d.m_iSeparatorKind == 1 ? sepHeight / 4.0 : sepHeight * std::tan(35.0f);
  const double sepBase = m_fHeight / 2.0 - sepHeight / 2.0;
  // Mode 3 leaves out symbol, value and tolerances; the pen stays put and the texts before, after,
  // above and below are still drawn.
  if (d.m_iDisplayMode != 3) {
    if (separated) {
      const double h = sepHeight, w = sepWidth, b = sepBase;
      state.PushMatrix();
      state.Translate(pen, m_fBaselineShift, 0.0);
      if (d.m_iSeparatorKind == 1) {
        const double open[4][2] = {{h / 4 + w, b}, {h / 4, b}, {h / 4, b + h}, {h / 4 + w, b + h}};
        AddTransformedPolyline2d(tess, state, open, 4);
      } else {
        AddSegment2d(tess, state, h / 4, b, h / 4 + w, b + h);
      }
      state.PopMatrix();
      pen += w;
    }
    if (d.m_bOnLine && Has(kSymbol) && !d.m_bSymbolAfter) {
      draw(kSymbol, pen, M - m[kSymbol].m_fDescent + m_fBaselineShift);
      if (framesItems) {
        startFrame();
        arcAnchor = pen;
        framed += m_fSymbolWidth;
      }
      if (m_cScoreExtent == 1) scoreStart = pen;
      drawn += m_fSymbolWidth;
      pen += m_fSymbolWidth;
    }
    if (Has(kValue)) {
      // The frame has to open before the value is drawn, because startFrame moves the pen.
      if (framesItems) {
        startFrame();
        framed += m_fValueWidth;
        if (!Has(kSymbol)) arcAnchor = pen;
      }
      draw(kValue, pen, M - D + m_fBaselineShift);
      if (m_cScoreExtent != 0) scoreLength += m_fValueWidth + m_fSymbolWidth;
      if (m_cScoreExtent == 1 && !Has(kSymbol)) scoreStart = pen;
      drawn += m_fValueWidth;
      pen += m_fValueWidth;
    }
    pen += m_fToleranceSpacing;
    if (tolerance) {
      draw(kOpening, pen, 0.0);
      pen += m_fOpeningWidth;
      drawn += m_fOpeningWidth;
    }
    if (Has(kUpperTolerance) || Has(kLowerTolerance)) {
      const bool both = Shown(m_sUpperTolerance) && Shown(m_sLowerTolerance);
      double base = 0.0;
      // Unless both tolerances are shown, a factor other than 1 lifts the text by the descent of
      // the value, or of the symbol where there is no value.
      if (!both && m_dToleranceFactor != 1.0)
        base = Has(kValue) ? m[kValue].m_fLastLineDescent : Has(kSymbol) ? m[kSymbol].m_fLastLineDescent : 0.0;
      // Signs of other widths: the digits of the two lines are lined up.
      float upperOffset = 0.0f, lowerOffset = 0.0f;
      auto sign = [](char16_t c) { return c == u'+' || c == u'-'; };
      // Reading the first character relies on both: Shown has already ruled out empty texts.
      const char16_t c1 = both ? m_sUpperTolerance.GetText()[0] : u'\0';
      const char16_t c2 = both ? m_sLowerTolerance.GetText()[0] : u'\0';
      if (both && c1 != c2 && (sign(c1) || sign(c2))) {
        const QmBaseRichText* keyed = Has(kLowerTolerance) ? m_aBlocks[kLowerTolerance].Get() : m_aBlocks[kUpperTolerance].Get();
        if (keyed != nullptr) {
          const char16_t s1[2] = {c1, 0}, s2[2] = {c2, 0};
          const QmFontKey& key = keyed->m_oFontKey;
          ComputeSignOffsets(sign(c1) ? key.GetFontAdvance(s1, true) : 0.0f, sign(c2) ? key.GetFontAdvance(s2, true) : 0.0f,
                             upperOffset, lowerOffset);
          const double scale = key.GetFontScale() / (parameters.GetEffectiveUnitFactor() * parameters.GetEffectiveScale());
          upperOffset = static_cast<float>(upperOffset * scale);
          lowerOffset = static_cast<float>(lowerOffset * scale);
        }
      }
      // A frame of extent 0 ends before the tolerances, so the pen moves on to leave a space
      // between them.
      if (Has(kLowerTolerance) && m_cFrameExtent == 0)
        pen += 2.0 * parameters.GetEffectiveScale() / parameters.GetEffectiveUnitFactor();
      const double lowerShift = m[kLowerTolerance].m_fReferenceHeight * lowerOffset;
      const double upperShift = m[kUpperTolerance].m_fReferenceHeight * upperOffset;
      draw(kLowerTolerance, pen + lowerShift, base);
      // The upper line stands on the lower one: with a reference height of 3 and a gap of 1 it
      // starts 4 above base, and without a lower block just 1 above.
      draw(kUpperTolerance, pen + upperShift,
           base + (Has(kLowerTolerance) ? m[kLowerTolerance].m_fReferenceHeight : 0.0f) + m_fToleranceGap);
      drawn += std::max(m[kUpperTolerance].m_fBoxWidth + upperShift, m[kLowerTolerance].m_fBoxWidth + lowerShift) +
               m_fToleranceSpacing;
      pen += m_fToleranceWidth;
      if (m_cScoreExtent == 2) scoreLength += m_fToleranceWidth + m_fToleranceSpacing;
      if (framesTolerances) {
        framed += m_fToleranceWidth;
        // The wider valueWidth also moves the centre used for the texts above and below (alignment
        // -1) and for the arc.
        valueWidth += m_fToleranceWidth;
      }
    }
    if (tolerance) {
      draw(kClosing, pen, 0.0);
      pen += m_fClosingWidth;
      drawn += m_fClosingWidth;
    }
    if (d.m_bOnLine && Has(kSymbol) && d.m_bSymbolAfter) {
      draw(kSymbol, pen, M - m[kSymbol].m_fDescent);
      drawn += m[kSymbol].m_fBoxWidth;
      if (framesItems) {
        arcAnchor = pen;
        if (!started) {
          started = true;
          frameStart = pen;
        }
      }
      if (m_cScoreExtent == 1) scoreStart = pen;
      pen += m_fSymbolWidth;
    }
  }
  // Returns the box width so that the caller can widen drawn. Alignment -1 centres the text over
  // the value part: a valueWidth of 20, a text of 10 and a text before of 6 give 5 + 6 = 11.
  // Alignment 1 centres over the total width, 2 aligns right, others start at 0.
  auto aboveBelow = [&](Block b) -> double {
    if (!Has(b)) return 0.0;
    const double width = b == kUpperText ? m_fUpperTextWidth : m_fLowerTextWidth;
    double bx = 0.0;
    switch (m_iSideTextAlignment) {
      case -1: bx = (valueWidth - width) / 2 + m_fBeforeWidth; break;
      case 1: bx = (m_fTotalWidth - width) / 2; break;
      case 2: bx = m_fTotalWidth - width; break;
      default: break;
    }
    draw(b, bx, b == kUpperText ? m_fHeight : -m[b].m_fHeight);
    return m[b].m_fBoxWidth;
  };
  if (d.m_bOnLine) {
    if (Has(kAfter)) {
      draw(kAfter, pen, M - m[kAfter].m_fDescent + m_fBaselineShift);
      drawn += m_fAfterWidth;
      if (framesSides) framed += m_fAfterWidth;
      if (m_cScoreExtent == 2 || curved) scoreLength += m_fAfterWidth;
    }
    drawn = std::max(drawn, aboveBelow(kUpperText));
    if (!d.m_bHideLowerText) drawn = std::max(drawn, aboveBelow(kLowerText));
  } else {
    if (separated) {
      const double h = sepHeight, w = sepWidth, b = sepBase, x1 = pen - h / 2;
      if (d.m_iSeparatorKind == 1) {
        const double close[4][2] = {{x1, b}, {x1 + w, b}, {x1 + w, b + h}, {x1, b + h}};
        AddTransformedPolyline2d(tess, state, close, 4);
      } else {
        AddSegment2d(tess, state, x1, b, x1 + w, b + h);
      }
    }
    aboveBelow(kLowerText);
    lowerH = 0.0;
  }

  if (m_cFrameExtent != -1) {
    // The frame object serves twice. It is first drawn round the framed blocks in shifted
    // coordinates, then reset to the box of the whole value with x and y added back, which is what
    // the caller reads.
    frame.SetBox(static_cast<float>(started ? frameStart : 0.0), static_cast<float>(-lowerH),
                 static_cast<float>(framed), m_fHeight);
    frame.SetFrameType(m_uiFrameType);
    frame.Grow(T / 4.0f);
    frame.Draw(tess, state, parameters);
    frame.SetBox(static_cast<float>(frame.m_fX + x), static_cast<float>(frame.m_fY + y), static_cast<float>(drawn),
                 static_cast<float>(upperH + m_fHeight + lowerH));
    frame.Grow(T / 4.0f);
  } else {
    drawn = std::max({drawn, double(m_fUpperTextWidth), double(m_fLowerTextWidth)});
    frame.SetBox(static_cast<float>((started ? frameStart : 0.0) + x), static_cast<float>(y - lowerH),
                 static_cast<float>(drawn), static_cast<float>(upperH + m_fHeight + lowerH));
    frame.SetFrameType(1);
  }
  if (m_cScoreExtent != 0) DrawScoreLine(tess, state, T, d.m_iScoreHeightMode, scoreStart, scoreLength);
  // The place passed on would centre a piece 2T wide on valueWidth: for a width of 20, T of 4 and
  // an anchor of 2 it is 6 + 2 = 8. The anchor is relative to the shifted matrix, so this has to
  // precede PopMatrix.
  if ((m_uiDimensionType == 17 && d.m_bOnLine) || m_uiDimensionType == 3)
    DrawCurvilinearArc(tess, state, (valueWidth - 2.0 * T) / 2.0 + arcAnchor, T);
  state.PopMatrix();
  return m_fTotalWidth;
}
