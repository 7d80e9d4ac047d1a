// The drawing of a second-family dimension value: its blocks left to right
// on the value line, the stacked tolerances, the upper and lower texts
// placed by the drafting standard, the frames, the box handed back, the
// score line, the identification underline and the arc of curvilinear
// dimensions.
#include <algorithm>
#include <cmath>

#include "markup/QmKRiDimValueCV5.h"
#include "markup/QmKRiFrame.h"
#include "markup/QmMarkupDrawingPrimitives.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupStandardServices.h"
#include "markup/QmMarkupTessParam.h"
#include "tessellation/QmMarkupTessData.h"

// Walks a pen along the line and places the blocks at it, then sets the side texts, frame, score
// line and underline from the extents gathered on the way. The widths and block metrics must come
// from an earlier MeasureText. m_fHeight is raised while drawing, so the order of the steps
// affects the heights used later.
void QmKRiDimValueCV5::Draw(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                            QmMarkupDrawingState& state, const QmDimValueDrawing& d, QmKRiFrame& frame,
                            float& totalWidth) {
  totalWidth = 0.0f;
  const QmRichTextMetrics* m = m_aBlockMetrics;
  const double f = GetDistanceFactor(parameters);
  auto distance = [&](const char* name) {
    double v = 0.0;
    return parameters.GetRawParameter(name, v) ? v * f : 0.0;
  };
  auto integer = [&](const char* name, int32_t fallback) {
    int32_t v = fallback;
    return parameters.GetStandardInt(name, v) ? v : fallback;
  };
  const bool curved = m_uiDimensionType == 3 || m_uiDimensionType == 17;
  // Mode 2 goes through the same layout to hand back the box and the width, but puts out no texts,
  // frame, score line or underline.
  const bool silent = d.m_iDisplayMode == 2;
  const bool hasUpper = Has(kUpperText), hasLower = Has(kLowerText);
  const bool anyTolerance = Has(kUpperTolerance) || Has(kLowerTolerance);

  // 1. The frame extent in effect.
  int e = m_cFrameExtent;
  // The extent shrinks to what there is to enclose. The order of the two tests lets a bare value
  // fall from 2 to 1 and on to 0 in one pass; the field itself is not changed.
  if (e == 2 && !hasUpper && !Has(kBefore) && !Has(kAfter) && !hasLower && !Has(kSymbol)) e = 1;
  if (e == 1 && !anyTolerance) e = 0;
  const bool mayStart = !m_sValueText.IsEmpty() || e == 2 || e == -1;

  // 2. The origin.
  double y = d.m_fY;
  // A stacked value ignores the given y and hangs below 0: a height of 3.5, an upper text needing
  // 4 and a distance of 1 put it at -8.5.
  if (!d.m_bOnLine) {
    y = -m_fHeight;
    if (hasUpper) y -= GetSpacingBelow(parameters) + distance("ASTUpperYDist");
  } else if (d.m_bHideLowerText && hasLower) {
    y += GetSpacingAbove(parameters) + distance("ASTLowerYDist");
  }
  // Both bits of 0x30 have to be set; one alone does not lower the origin.
  if ((GetMarkupDisplayFlags(parameters) & 0x30u) == 0x30u || d.m_bBaseline) {
    if (m_fBaselineShift != 0.0f && Has(kLowerTolerance))
      y -= m[kLowerTolerance].m_fLastLineDescent;
    else if (Has(kValue))
      y -= m[kValue].m_fLastLineDescent;
    else if (Has(kLowerTolerance))
      y -= m[kLowerTolerance].m_fLastLineDescent;
  }
  // 3. The alignment about the origin.
  const double x = GetAlignedStart(d.m_fX, d.m_ucAlignment);
  // 4. The descents the line texts sit on.
  const double D = GetValueDescent();
  double M = 0.0;
  if (m_fBaselineShift != 0.0f && Has(kLowerTolerance)) {
    M = m[kLowerTolerance].m_fLastLineDescent;
  } else {
    // The deepest descent rules, and a block is then set at M less its own descent, which brings
    // the texts onto one baseline. With descents of 1 for the value and 1.5 for the before text, M
    // is 1.5, the value sits at 0.5 and the before text at 0.
    M = std::max({D, Has(kAfter) ? double(m[kAfter].m_fLastLineDescent) : 0.0,
                  Has(kBefore) ? std::max(0.0, double(m[kBefore].m_fLastLineDescent)) : 0.0});
  }
  const double valueDescent = Has(kValue) ? m[kValue].m_fLastLineDescent : 0.0;

  // 5. A rectangle only.
  if (d.m_iDisplayMode == 1) {
    // The rectangle estimates the upper and lower texts by m_fTextHeight instead of their own
    // blocks. This mode returns early: totalWidth stays 0 and frame is left as the caller passed
    // it.
    double h = m_fHeight, y0 = 0.0;
    if (hasLower) {
      h += m_fTextHeight + distance("ASTLowerYDist");
      y0 = M - m_fTextHeight - distance("ASTLowerYDist");
    }
    if (hasUpper) h += distance("ASTUpperYDist") + m_fTextHeight;
    state.PushMatrix();
    state.Translate(x, y, 0.0);
    const double box[5][2] = {{0.0, y0}, {m_fTotalWidth, y0}, {m_fTotalWidth, y0 + h}, {0.0, y0 + h}, {0.0, y0}};
    AddTransformedPolyline2d(tess, state, box, 5);
    state.PopMatrix();
    return;
  }

  // 6. The line, left to right.
  state.PushMatrix();
  state.Translate(x, y, 0.0);
  auto draw = [&](Block b, double bx, double by) {
    if (!Has(b)) return;
    // The height grows in the silent mode too, since the upper text and the frames are placed by
    // it afterwards.
    m_fHeight = std::max(m_fHeight, m[b].m_fReferenceHeight);
    if (silent) return;
    state.PushMatrix();
    state.Translate(bx, by, 0.0);
    DrawMarkupRichText(m_aBlocks[b].Get(), tess, parameters, state);
    state.PopMatrix();
  };
  // The rise of a before or after text by its position reference.
  auto raise = [&](int32_t code, int32_t whole, int32_t half, const char* yName) {
    // With a line height of 5.6 and a text height of 3.5, the whole code raises the text by 2.1,
    // the half code by 1.05 and another code by the standard's distance alone.
    double r = distance(yName);
    if (code == whole) r += m_fHeight - m_fTextHeight;
    if (code == half) r += (m_fHeight - m_fTextHeight) / 2.0;
    return r;
  };
  const int displayMode = d.m_iDisplayMode;
  // pen is where the next block goes, drawn the width used so far and framed the part of it inside
  // the frame. They are kept apart because margins and side texts do not enter all three alike.
  double pen = 0.0, drawn = 0.0, framed = 0.0, frameStart = 0.0, arcAnchor = 0.0, scoreStart = 0.0,
         scoreLength = 0.0;
  bool started = false;
  // The first call wins, so the frame begins at the leftmost block on the line that belongs to it.
  auto startAt = [&](double at) {
    if (started) return;
    started = true;
    frameStart = at;
  };
  // 7. Before text.
  if (Has(kBefore)) {
    // Where the before text stays outside the frame, it moves left by the frame's margin of two
    // units. With f = 0.5 and a width of 6, drawn becomes 7 but the pen goes to 6, because the
    // shift lies left of the origin.
    const double dx = (e != 2 && e != -1 && !m_sValueText.IsEmpty()) ? -2.0 * f : 0.0;
    draw(kBefore, dx,
         M - m[kBefore].m_fDescent + raise(integer("ASTBeforePosReference", 8), 7, 8, "ASTBeforeYDist"));
    if (e == 2 || curved) {
      framed = m_fBeforeWidth;
      startAt(0.0);
    }
    drawn = std::fabs(dx) + m_fBeforeWidth;
    if (m_cScoreExtent == 2) scoreLength = drawn;
    pen = m_fBeforeWidth;
  }
  const bool tolerance = !m_sUpperTolerance.IsEmpty() || !m_sLowerTolerance.IsEmpty();
  double valueX = 0.0, valueDrawn = 0.0, stackHeight = 0.0;
  if (displayMode != 3) {
    // 8. Symbol before the value.
    if (Has(kSymbol) && !d.m_bSymbolAfter) {
      draw(kSymbol, pen, M - m[kSymbol].m_fDescent + m_fBaselineShift);
      if (e != -1 || curved) {
        arcAnchor = pen;
        // Without a value text, a symbol starts the frame just for extents 2 and -1. Otherwise the
        // frame starts at a later block, and the symbol's width is taken off again in step 19.
        if (mayStart) startAt(pen);
      }
      if (m_cScoreExtent == 1) scoreStart = pen;
      framed += m_fSymbolWidth;
      drawn += m_fSymbolWidth;
      pen += m_fSymbolWidth;
    }
    // 9. Value.
    if (Has(kValue)) {
      draw(kValue, pen, M - D + m_fBaselineShift);
      if (e != -1 || curved) {
        startAt(pen);
        framed += m_fValueWidth;
        if (!Has(kSymbol)) arcAnchor = pen;
      }
      // The symbol's width enters the score length here and not in the symbol's own step; it is 0
      // without a symbol.
      if (m_cScoreExtent != 0) scoreLength += m_fValueWidth + m_fSymbolWidth;
      if (m_cScoreExtent == 1 && !Has(kSymbol)) scoreStart = pen;
      valueX = pen;
      valueDrawn = m_fValueWidth;
      pen += m_fValueWidth;
      drawn += m_fValueWidth;
    }
    // 10. Opening character.
    if (tolerance) {
      draw(kOpening, pen, 0.0);
      pen += m_fOpeningWidth;
      drawn += m_fOpeningWidth;
    }
    // 11. Tolerances, lower first.
    if (anyTolerance) {
      const bool both = !m_sUpperTolerance.IsEmpty() && !m_sLowerTolerance.IsEmpty();
      double base = 0.0;
      // A lone tolerance starts from the descent of the value, or else of the symbol; a stacked
      // pair starts from 0.
      if (!both) base = Has(kValue) ? m[kValue].m_fLastLineDescent : Has(kSymbol) ? m[kSymbol].m_fLastLineDescent : 0.0;
      // The same half height that MeasureBlocks put into m_fToleranceWidth, so advancing the pen
      // by that width covers the shift.
      const double H2 = Has(kValue) ? m[kValue].m_fReferenceHeight / 2.0 : 0.0;
      if (Has(kLowerTolerance)) {
        if (m_sValueText.IsEmpty()) startAt(pen);
        // With extent 0 the frame closes right after the value, and its margin has to fit in
        // before the tolerances.
        if (e == 0 && !m_sValueText.IsEmpty()) pen += 2.0 * f;
        draw(kLowerTolerance, pen + H2, base + m_fSingleToleranceShift);
        stackHeight = m[kLowerTolerance].m_fReferenceHeight;
      }
      if (Has(kUpperTolerance)) {
        // A lower tolerance 2.1 high and a gap of 0.7 put the upper one at 2.8 above the base, and
        // the stack ends at 4.9.
        stackHeight += m_fToleranceGap;
        draw(kUpperTolerance, pen + H2, base + stackHeight);
        stackHeight += m[kUpperTolerance].m_fReferenceHeight;
      }
      m_fHeight = std::max(m_fHeight, static_cast<float>(stackHeight));
      pen += m_fToleranceWidth;
      drawn += m_fToleranceWidth;
      if (m_cScoreExtent == 2) scoreLength += m_fToleranceWidth;
      if (e == 1 || e == 2 || curved) framed += m_fToleranceWidth;
    }
    // 12. Closing character.
    if (tolerance) {
      draw(kClosing, pen, 0.0);
      pen += m_fClosingWidth;
      drawn += m_fClosingWidth;
    }
    // 13. Symbol after the value.
    if (Has(kSymbol) && d.m_bSymbolAfter) {
      draw(kSymbol, pen + m[kSymbol].m_fReferenceHeight / 2.0, M - m[kSymbol].m_fDescent);
      if (e == 1 || e == 2 || curved) {
        if (!started) frameStart = pen;
        framed += m_fSymbolWidth;
      }
      pen += m_fSymbolWidth;
      drawn += m_fSymbolWidth;
    }
  }
  // 14. After text.
  const bool trailingFramed = e == 2 || curved;
  const bool trailingScored = m_cScoreExtent == 2 || curved;
  if (Has(kAfter)) {
    // The margin is needed where a frame ends right before this text. With extent 0 and
    // tolerances, the frame ended earlier and the room was left there.
    const double dx = (e == 1 || (e == 0 && !anyTolerance)) ? 2.0 * f : 0.0;
    // The distance shifts the text but is not added to the pen, as m_fAfterWidth already contains
    // it.
    draw(kAfter, pen + dx + parameters.GetASTXDist(false),
         M - m[kAfter].m_fDescent + raise(integer("ASTAfterPosReference", 2), 1, 2, "ASTAfterYDist"));
    if (trailingFramed) framed += m_fAfterWidth;
    if (trailingScored) scoreLength += m_fAfterWidth + dx;
    drawn += dx + m_fAfterWidth;
    pen += dx + m_fAfterWidth;
  }
  // 15. Extra text.
  if (Has(kExtra)) {
    // The extra text comes last on the line, so the pen is not moved past it.
    draw(kExtra, pen, M - D + m_fBaselineShift);
    if (trailingFramed) framed += m_fExtraWidth;
    if (trailingScored) scoreLength += m_fExtraWidth;
    drawn += m_fExtraWidth;
  }
  // 17, 18. Upper and lower texts about the value core.
  const double core = m_fOpeningWidth + m_fValueWidth + m_fClosingWidth + m_fToleranceWidth + m_fSymbolWidth;
  struct Side {
    bool has = false;
    double x = 0.0, width = 0.0, height = 0.0, extra = 0.0;
  } upper, lower;
  auto place = [&](Block b, Side& side, double bx, double by, int32_t code, int32_t left, int32_t right) {
    side.has = true;
    const double chain = m[b].m_fChainWidth;
    // With a core of 20 and a text of 8, the left code adds nothing, the right code 12, and
    // another code centres it by adding 6. The fallbacks 6 and 4 passed below therefore centre.
    if (code == right)
      bx += core - chain;
    else if (code != left)
      bx += core / 2.0 - chain / 2.0;
    draw(b, bx, by);
    side.x = bx;
    side.width = m[b].m_fBoxWidth;
    side.height = m[b].m_fReferenceHeight;
    // A full frame takes in a side text that sticks out to the left: from a start of 0, a text at
    // -2 moves the start to -2 and widens the drawn width by 2.
    if (e == 2 && bx < frameStart) {
      drawn += frameStart - bx;
      frameStart = bx;
    }
  };
  // For extents 0 and 1 the upper and lower texts lie outside the frame and have to clear its
  // margin.
  const double u = (e == 0 || e == 1) ? 2.0 * f : 0.0;
  if (hasUpper) {
    const double yd = distance("ASTUpperYDist");
    // This relies on m_fHeight after the blocks of the line have raised it, so it must not move
    // ahead of them.
    place(kUpperText, upper, m_fBeforeWidth + distance("ASTUpperXDist"), m_fHeight + yd + u,
          integer("ASTUpperPosReference", 6), 3, 9);
    upper.extra = u + yd;
  }
  if (hasLower) {
    const double yd = distance("ASTLowerYDist");
    place(kLowerText, lower, m_fBeforeWidth + distance("ASTLowerXDist"), -(yd + m[kLowerText].m_fReferenceHeight + u),
          integer("ASTLowerPosReference", 4), 1, 7);
    lower.extra = u + yd;
  }
  if (e == 2) {
    drawn = std::max({drawn, upper.x + upper.width - frameStart, lower.x + lower.width - frameStart});
  }

  // 19. Frames.
  QmKRiFrame drawnFrame;
  if (e != -1 && !silent) {
    drawnFrame.SetFrameType(m_uiFrameType);
    if (m_uiFrameType == 1 || m_uiFrameType == 10) {
      // The margin is added on both sides, hence the 4 * f in the sizes below. With f = 0.5, a
      // value 3.5 high gets a frame 5.5 high.
      const double margin = 2.0 * f;
      double fy = -margin + (e == 0 ? m_fBaselineShift : 0.0f);
      fy += Has(kValue) ? valueDescent : Has(kLowerTolerance) ? m[kLowerTolerance].m_fLastLineDescent : 0.0;
      double fh = (Has(kValue) ? m[kValue].m_fReferenceHeight : stackHeight) + 2.0 * margin;
      double fw = framed;
      if (e == 2) {
        fy -= lower.height + lower.extra;
        fh = m_fHeight + upper.height + lower.height + upper.extra + lower.extra + 4.0 * f;
        fw = drawn + 4.0 * f;
      } else {
        fw = framed + 4.0 * f;
        if (e == 1) {
          fh = m_fHeight + 4.0 * f;
          if (Has(kLowerTolerance)) fy = m[kLowerTolerance].m_fLastLineDescent - margin;
        }
      }
      // Undoes the symbol's share of framed for a frame that did not start at the symbol.
      if (!mayStart) fw -= m_fSymbolWidth;
      drawnFrame.SetBox(static_cast<float>(frameStart - margin), static_cast<float>(fy), static_cast<float>(fw),
                        static_cast<float>(fh));
    } else {
      // Other frame types get a box around the line and its upper and lower texts, whatever the
      // extent, widened by a quarter of the text height.
      drawnFrame.SetBox(static_cast<float>(frameStart), static_cast<float>(-(lower.extra + lower.height)),
                        static_cast<float>(drawn),
                        static_cast<float>(upper.height + m_fHeight + lower.height + upper.extra + lower.extra));
      drawnFrame.Grow(d.m_fTextHeight / 4.0f);
    }
    drawnFrame.Draw(tess, state, parameters);
  }
  // 20. The drawn width takes the side texts in.
  if (e != 2) {
    const Side* sides[2] = {&upper, &lower};
    for (int i = 0; i < 2; ++i) {
      const Side& s = *sides[i];
      const Side& other = *sides[1 - i];
      // Of two texts sticking out to the left, the one further out counts: at -3 and -1, the width
      // grows by 3 and not by 4.
      if (s.x < 0.0 && s.x < other.x) drawn += -s.x;
      if (s.x > 0.0) drawn = std::max(drawn, s.x + s.width);
    }
    drawn = std::max({drawn, upper.width, lower.width});
  }
  // 21. The box for the caller.
  const double left = std::min(upper.x, std::min(lower.x, 0.0));
  // The caller's box is in the coordinates outside the pushed matrix, so the origin x, y is added
  // here, and below to the frame, which was drawn relative to it.
  frame.SetBox(static_cast<float>(left + x), static_cast<float>(y - (lower.extra + lower.height) + valueDescent),
               static_cast<float>(drawn),
               static_cast<float>(upper.height + m_fHeight + lower.height + upper.extra + lower.extra));
  frame.SetFrameType(e == -1 ? 1u : m_uiFrameType);
  totalWidth = static_cast<float>(drawn);
  if (drawnFrame.IsValid()) {
    QmKRiFrame moved = drawnFrame;
    moved.SetBox(drawnFrame.m_fX + static_cast<float>(x), drawnFrame.m_fY + static_cast<float>(y),
                 drawnFrame.m_fWidth, drawnFrame.m_fHeight);
    frame.Enclose(moved);
  }
  // 22. Score line.
  if (m_cScoreExtent != 0 && !silent)
    DrawScoreLine(tess, state, d.m_fTextHeight, d.m_iScoreHeightMode, scoreStart, scoreLength);
  // 23. Identification underline.
  if (integer("FAKIdentifyMode", 0) == 1 && d.m_bIdentify && valueDrawn != 0.0 && !silent) {
    // These two are used as raw parameter values, without the distance factor applied elsewhere in
    // this method.
    double tail = 0.0, offset = 1.0;
    parameters.GetRawParameter("FAKUnderlineTail", tail);
    parameters.GetRawParameter("FAKVerticalOffset", offset);
    // The line passes the value by the tail at both ends: a value at 6, 10 wide, with a tail of 1
    // is underlined from 5 to 17.
    AddSegment2d(tess, state, valueX - tail, valueDescent - offset, valueX + valueDrawn + tail, valueDescent - offset);
  }
  // 24. The arc of a curvilinear value.
  if ((m_uiDimensionType == 17 && d.m_bOnLine) || (m_uiDimensionType == 3 && !silent))
    DrawCurvilinearArc(tess, state, (m_fValueWidth - 2.0 * d.m_fTextHeight) / 2.0 + arcAnchor, d.m_fTextHeight);
  // 25.
  state.PopMatrix();
}
