// The drawing of the rows of a GD&T annotation: the texts of their cells
// and their outlines.
#include <algorithm>
#include <cmath>

#include "markup/QmKRiFrame.h"
#include "markup/QmKTolerance.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupStandardServices.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/QmSeparatorRichText.h"
#include "tessellation/QmMarkupTessData.h"

namespace {

void Line(QmMarkupTessData& tess, QmMarkupDrawingState& state, double x0, double y0, double x1, double y1) {
  tess.BeginPolyline();
  tess.AddPoint(state.TransformPoint(x0, y0, 0.0));
  tess.AddPoint(state.TransformPoint(x1, y1, 0.0));
  tess.EndEntity();
}

QmgVector3d Corner(QmMarkupDrawingState& state, double x, double y) {
  // The coordinates are copied out at once, so the corner does not depend on what later calls do
  // with the returned pointer.
  const double* p = state.TransformPoint(x, y, 0.0);
  return {p[0], p[1], p[2]};
}

bool HasShape(const QmCstPtr<QmBaseRichText>& text) {
  // A null block casts to null, so an empty cell counts as having no shape.
  const auto* separator = dynamic_cast<const QmSeparatorRichText*>(text.Get());
  return separator != nullptr && separator->HasShape();
}

}  // namespace

void QmKFeatureControleFrame::DrawTexts(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                        QmMarkupDrawingState& state, bool drawSymbol, float symbolYOffset,
                                        float /*rowHeight*/, float baseDescent, bool richTextMode) {
  const bool baseline = IsMarkupBaselineMode(GetMarkupDisplayFlags(parameters));
  const bool scaled = std::fabs(m_fSymbolScale) >= 1e-12f;
  if (m_pSymbolText.Get() != nullptr && drawSymbol) {
    // The scale is part of the width, so the symbol is centred at the size it is drawn.
    const float w = m_oSymbolMetrics.m_fChainWidth * (scaled ? m_fSymbolScale : 1.0f);
    // The symbol cell ends where the first cell starts; in a row without cells it fills the whole
    // width.
    const float s = m_aCellPositions.GetCount() == 0 ? m_fWidth : m_aCellPositions[0];
    // Lifts the block until its descent line meets that of the row: a base descent of 1.75 and an
    // own descent of 1 give 0.75. Rich-text and baseline modes draw without this shift.
    const float dy = richTextMode || baseline ? 0.0f : baseDescent - m_oSymbolMetrics.m_fDescent;
    state.PushMatrix();
    state.Translate((s - w) * 0.5, dy + symbolYOffset, 0.0);
    if (scaled) state.Scale(m_fSymbolScale, m_fSymbolScale, m_fSymbolScale);
    DrawMarkupRichText(m_pSymbolText.Get(), tess, parameters, state);
    state.PopMatrix();
  }
  const uint32_t n = static_cast<uint32_t>(m_aCellTexts.size());
  for (uint32_t i = 0; i < n && i < m_aCellPositions.GetCount(); ++i) {
    QmBaseRichText* text = m_aCellTexts[i].Get();
    if (text == nullptr) continue;
    const float x = m_aCellPositions[i];
    // The last cell has no successor, so it ends at the row width.
    const float next = i + 1 < m_aCellPositions.GetCount() ? m_aCellPositions[i + 1] : m_fWidth;
    float dx = (next - x - m_aCellMetrics[i].m_fChainWidth) * 0.5f;
    float dy = richTextMode || baseline ? 0.0f : baseDescent - m_aCellMetrics[i].m_fDescent;
    // A separator fills its cell from the left edge and the base line, so it is neither centred
    // nor lifted.
    if (dynamic_cast<QmSeparatorRichText*>(text) != nullptr) dx = dy = 0.0f;
    state.PushMatrix();
    state.Translate(x + dx, dy, 0.0);
    DrawMarkupRichText(text, tess, parameters, state);
    state.PopMatrix();
  }
}

void QmKFeatureControleFrame::DrawFrame(QmMarkupTessData& tess, const QmMarkupTessParam&,
                                        QmMarkupDrawingState& state, bool topBorder, bool bottomBorder,
                                        float rowHeight, QmToleranceBoxGroup* boxes) const {
  const double h = rowHeight, width = m_fWidth;
  const uint32_t cells = m_aCellPositions.GetCount();
  double x0 = 0.0, x1 = 0.0;
  if (m_pSymbolText.Get() != nullptr && cells != 0) {
    // A set flag shortens the line: it starts after the symbol cell, leaving that cell open at the
    // top, or at the bottom for the other flag.
    if (topBorder) x0 = m_aCellPositions[0];
    if (bottomBorder) x1 = m_aCellPositions[0];
  }
  const bool symbolBox = m_iToleranceType != 0;
  // With a symbol box, box 0 is the symbol cell and cell i has box i + 1, so three cells give four
  // boxes.
  if (boxes != nullptr) boxes->assign(cells + (symbolBox ? 1 : 0), QmToleranceCellBox{});
  const uint32_t bounds = m_aOpenBorderRanges.GetCount();
  // Ranges are start and end pairs; with none, or an odd count, both borders are drawn without
  // gaps.
  if (bounds == 0 || bounds % 2 != 0) {
    Line(tess, state, x0, h, width, h);
    Line(tess, state, x1, 0.0, width, 0.0);
    Line(tess, state, 0.0, 0.0, 0.0, h);
  } else {
    Line(tess, state, 0.0, 0.0, 0.0, h);
    for (uint32_t k = 0; k + 1 < bounds; k += 2) {
      const double a = m_aOpenBorderRanges[k], b = m_aOpenBorderRanges[k + 1];
      // Each pass draws from the end of the last range to the start of this one. With width 40, a
      // full start at 0 and a range from 20 to 27, the lines run from 0 to 20 and, after the loop,
      // from 27 to 40.
      Line(tess, state, x0, h, a, h);
      Line(tess, state, x1, 0.0, a, 0.0);
      x0 = x1 = b;
    }
    if (x0 < width) {
      Line(tess, state, x0, h, width, h);
      Line(tess, state, x1, 0.0, width, 0.0);
    }
  }
  // The first left edge is fixed at 0. In the loop each cell position closes the box before it and
  // opens its own; for type 0 the first cell sets this edge again.
  if (boxes != nullptr && !boxes->empty()) {
    (*boxes)[0].m_aCorners[1] = Corner(state, 0.0, 0.0);
    (*boxes)[0].m_aCorners[0] = Corner(state, 0.0, h);
  }
  for (uint32_t i = 0; i < cells; ++i) {
    const double x = m_aCellPositions[i];
    // Two neighbouring shaped separators get no line between them. Nor does a position strictly
    // inside an open range: for 20 to 39 a line at 27 is dropped, while those at 20 and 39 pass
    // this test.
    bool draw = !(i > 0 && i < m_aCellTexts.size() && HasShape(m_aCellTexts[i]) && HasShape(m_aCellTexts[i - 1]));
    for (uint32_t k = 0; draw && k + 1 < bounds; k += 2)
      if (m_aOpenBorderRanges[k] + 1e-12 < x && x < m_aOpenBorderRanges[k + 1] - 1e-12) draw = false;
    if (draw) Line(tess, state, x, 0.0, x, h);
    if (boxes != nullptr) {
      const uint32_t box = i + (symbolBox ? 1 : 0);
      (*boxes)[box].m_aCorners[1] = Corner(state, x, 0.0);
      (*boxes)[box].m_aCorners[0] = Corner(state, x, h);
      if (box > 0) {
        (*boxes)[box - 1].m_aCorners[2] = Corner(state, x, 0.0);
        (*boxes)[box - 1].m_aCorners[3] = Corner(state, x, h);
      }
    }
  }
  // If the last open range reaches the end of the row, the closing line on the right is left out
  // as well.
  const double lastEnd = bounds >= 2 ? m_aOpenBorderRanges[bounds - 1] : 0.0;
  if (lastEnd < width) Line(tess, state, width, 0.0, width, h);
  if (boxes != nullptr && !boxes->empty()) {
    // No cell follows the last box, so its right edge is set here from the row width.
    boxes->back().m_aCorners[2] = Corner(state, width, 0.0);
    boxes->back().m_aCorners[3] = Corner(state, width, h);
  }
}

void QmKToleranceSize::Measure(const QmMarkupTessParam& parameters, QmToleranceRowMeasures& m, bool, bool, bool,
                               int32_t) {
  m_fWidth = 0.0f;
  for (size_t i = 0; i < m_aValues.size(); ++i) {
    if (m_aValues[i].Get() == nullptr) continue;
    float valueHeight = 0.0f;
    // A value without an entry in the symbol list is measured with 32.
    const uint16_t symbol = i < m_aSymbols.size() ? m_aSymbols[i] : 32;
    // The height passed is the row's own, not the one in the shared measures.
    m_fWidth += m_aValues[i]->MeasureText(parameters, symbol, m_fTextHeight, valueHeight, nullptr);
  }
  // A row height the frame rows set is kept: a size row standing with a
  // frame takes the frame's rows.
  if (m.m_fRowHeight == 0.0f) m.m_fRowHeight = m.m_fTextHeight;
}

void QmKToleranceSize::DrawTexts(QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                                 QmMarkupDrawingState& state, bool, float, float, float, bool) {
  if (m_bRemeasure != 0) {
    // A throwaway set of measures: only the row's own width is kept from this pass, and the shared
    // row height is not touched.
    QmToleranceRowMeasures m;
    m.m_fTextHeight = m_fTextHeight;
    Measure(parameters, m, false, false, false, 0);
  }
  const bool sideBySide = m_uiDualMode == 3 || m_uiDualMode == 5 || m_bSideBySide != 0;
  if (m_uiDisplayMode != 2) {
    state.PushMatrix();
    double x = 0.0;
    for (size_t i = 0; i < m_aValues.size(); ++i) {
      QmKRiDimValue* value = m_aValues[i].Get();
      if (value == nullptr) continue;
      QmDimValueDrawing drawing;
      drawing.m_ucAlignment = m_ucTextAlignment;
      // The lower text is hidden only where a second value exists and the two are not set side by
      // side.
      drawing.m_bHideLowerText = i < m_aSecondValues.size() && m_aSecondValues[i].Get() != nullptr && !sideBySide;
      drawing.m_bSymbolAfter = m_bSymbolAfter != 0;
      drawing.m_fTextHeight = m_fTextHeight;
      drawing.m_fY = m_fValueY;
      drawing.m_iDisplayMode = static_cast<int32_t>(m_uiDisplayMode);
      QmKRiFrame frame;
      state.PushMatrix();
      // Each value is shifted by the sum of the widths that the earlier Draw calls returned,
      // inside its own matrix level, so shifts do not add up.
      state.Translate(x, 0.0, 0.0);
      const float w = value->Draw(tess, parameters, state, drawing, frame);
      state.PopMatrix();
      if (m_bRemeasure != 0 && sideBySide) m_fSideBySideWidth = w;
      m_fWidth = std::max(m_fWidth, w);
      x += w;
    }
    state.PopMatrix();
  }
  // Cleared in display mode 2 as well, so the row is measured again only after the flag has been
  // set anew.
  m_bRemeasure = 0;
}
