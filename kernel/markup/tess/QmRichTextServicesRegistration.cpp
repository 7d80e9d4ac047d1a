// The rich-text layout the markup items reach through their services:
// text blocks made from a markup text, laid out, measured and drawn, and
// the texts of custom symbols, registered when the library loads. The
// items (notes, balloons, locators, welding) get laid-out lines blocks
// of their own.
#include <algorithm>

#include "markup/QmBaseRichText.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmRichText.h"
#include "markup/QmMarkupRichTextServices.h"
#include "markup/QmSymbolRunServices.h"
#include "markup/QmRichTextBuilder.h"
#include "markup/QmRichTextLayoutState.h"
#include "markup/QmMarkupDrawingState.h"
#include "markup/QmMarkupTessParam.h"
#include "markup/tess/QmRichTextDrawing.h"
#include "markup/tess/QmSymbolTessellation.h"
#include "markup/tess/QmSymbolTextServices.h"
#include "qmfontmgr/QmFontMgr.h"

namespace {

QmCstPtr<QmBaseRichText> Make(const QmStringWithFont& text, const QmMarkupTessParam& parameters, float factor,
                              float size) {
  QmCstPtr<QmLinesRichText> lines = MakeRichTextFromString(text, parameters, factor, size);
  return QmCstPtr<QmBaseRichText>(lines.Get());
}

QmCstPtr<QmBaseRichText> Split(const QmString& text, const QmMarkupTessParam& parameters, int32_t flags) {
  QmCstPtr<QmLinesRichText> lines = SplitMarkupTextByFont(text, parameters, flags != 0);
  return QmCstPtr<QmBaseRichText>(lines.Get());
}

void Measure(QmBaseRichText& text, const QmMarkupTessParam& parameters, QmRichTextMetrics& out) {
  QmRichTextLayoutState state;
  out = QmRichTextMetrics();
  out.m_fChainWidth = text.Layout(parameters, state);
  float width = 0.0f, height = 0.0f;
  if (text.GetLaidOutSize(width, height)) {
    out.m_fBoxWidth = width;
    out.m_fBoxHeight = height;
  } else {
    out.m_fBoxWidth = out.m_fChainWidth;
    out.m_fBoxHeight = state.m_fHeight;
  }
  const float h = text.GetHeight();
  out.m_fHeight = h != 0.0f ? h : state.m_fHeight;
  out.m_fReferenceHeight = GetRichTextReferenceHeight(text, parameters);
  out.m_fFirstLineAscent = text.GetFirstLineAscent() != 0.0f ? text.GetFirstLineAscent() : state.m_fAscent;
  out.m_fLastLineDescent = text.GetLastLineDescent() != 0.0f ? text.GetLastLineDescent() : state.m_fDescent;
  out.m_fDescent = text.GetDescent() != 0.0f ? text.GetDescent() : state.m_fDescent;
}

// The parameters' mirror mode inside a box of w by h from the origin:
// across its vertical middle (5), its horizontal middle (6) or both (7).
void MirrorInBox(QmMarkupDrawingState& state, uint32_t mirror, float w, float h) {
  if (mirror == 5 || mirror == 7) {
    state.Translate(w, 0.0, 0.0);
    state.RotateY(180.0);
  }
  if (mirror == 6 || mirror == 7) {
    state.Translate(0.0, h, 0.0);
    state.RotateX(180.0);
  }
}

void Draw(QmBaseRichText& text, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
          QmMarkupDrawingState& state) {
  const uint32_t mirror = parameters.m_uiTextMirrorMode;
  float w = 0.0f, h = 0.0f;
  if ((mirror < 5 || mirror > 7) || !text.GetLaidOutSize(w, h)) {
    DrawRichTextChainFromOrigin(&text, tess, parameters, state);
    return;
  }
  state.PushMatrix();
  MirrorInBox(state, mirror, w, h);
  DrawRichTextChainFromOrigin(&text, tess, parameters, state);
  state.PopMatrix();
}

// ---- the item entries: the laid-out lines blocks of the builder ----

// The freshly built (and laid-out) block handed over without a count (the
// item keeps it as its own); null when nothing was built or somebody else
// holds it too.
QmLinesRichText* Uncounted(QmCstPtr<QmLinesRichText> lines) {
  if (!lines || lines->GetReferenceCount() != 1) return nullptr;
  QmLinesRichText* block = lines.Detach();
  block->m_uiCount = 0;
  return block;
}

QmLinesRichText* MakeItem(const QmStringWithFont& text, const QmMarkupTessParam& parameters, float sizeFactor) {
  return Uncounted(MakeRichTextFromString(text, parameters, sizeFactor, 0.0f));
}

QmLinesRichText* SplitItem(const QmString& text, const QmMarkupTessParam& parameters, bool symbolsInText) {
  return Uncounted(SplitMarkupTextByFont(text, parameters, symbolsInText));
}

void MeasureItem(const QmLinesRichText& block, QmRichTextMeasures& out) {
  out = QmRichTextMeasures();
  float width = 0.0f, height = 0.0f;
  if (!block.GetLaidOutSize(width, height)) return;
  out.m_fChainWidth = block.GetChainWidth();
  out.m_fHeight = block.GetHeight();
  out.m_fLineSpacing = block.GetLineSpacing();
  out.m_fFirstLineAscent = block.GetFirstLineAscent();
  out.m_fWidth = width;
  out.m_fBoxHeight = height;
  out.m_fTextAngle = block.GetTextAngle();
  out.m_uiLineCount = block.GetLineCount();
}

void FitItem(QmLinesRichText& block, float width) { block.FitToWidth(width); }

// The block at its anchor point type, turned by its text angle when asked
// and mirrored as the parameters' mirror mode says, drawn from its start
// offset, in the draw mode of its lines (text, rules and frame; text and
// frame; or rules only).
void DrawItem(QmLinesRichText& block, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
              QmMarkupDrawingState& state, uint8_t rotate, uint8_t drawFlag, uint32_t mode) {
  (void)drawFlag;
  float w = 0.0f, h = 0.0f;
  if (!block.GetLaidOutSize(w, h)) return;
  state.PushMatrix();
  if (rotate != 0) state.RotateZ(block.GetTextAngle());
  float x = 0.0f, y = 0.0f;
  GetRichTextAnchorOffset(block.m_uiAnchorPointType, w, h, x, y);
  state.Translate(x, y, 0.0);
  MirrorInBox(state, parameters.m_uiTextMirrorMode, w, h);
  QmTextCursor cursor;
  cursor.m_fY = block.m_fStartOffset;
  cursor.m_uiDrawMode = mode;
  DrawRichTextChain(&block, tess, parameters, state, cursor);
  state.PopMatrix();
}

// A text of a custom symbol: split by font, laid out at the symbol's text
// size (the default height without one) and drawn at the context's matrix.
void DrawSymbolText(const std::u16string& text, const QmSymbolDrawContext& context) {
  if (context.m_pTessellation == nullptr || text.empty()) return;
  QmMarkupTessParam parameters;
  parameters.m_ucFlags |= 0x10u;
  // Sizes in model units, in the font library's default font unless the
  // text names its own.
  parameters.m_uiTextFlags |= kQmTextSizesInModelUnits;
  parameters.m_usDefaultTextSize = 10;
  parameters.m_sDefaultFontName = QmString(FontLibGetDefaultFontName().c_str());
  if (context.m_dTextSize > 0.0) parameters.m_fTextHeight = static_cast<float>(context.m_dTextSize);
  QmCstPtr<QmLinesRichText> lines = SplitMarkupTextByFont(QmString(text.c_str()), parameters, false);
  if (!lines) return;
  QmRichTextLayoutState layout;
  lines->Layout(parameters, layout);
  QmMarkupDrawingState state;
  state.MultiplyMatrix(QmMatrix(context.m_aMatrix));
  DrawRichTextChainFromOrigin(lines.Get(), *context.m_pTessellation, parameters, state);
}

const bool g_registered = [] {
  QmMarkupRichTextServices& services = MarkupRichTextServices();
  services.makeRichText = &Make;
  services.splitByFont = &Split;
  services.measure = &Measure;
  services.draw = &Draw;
  services.makeItemRichText = &MakeItem;
  services.splitTextByFont = &SplitItem;
  services.measureItem = &MeasureItem;
  services.setRequestedWidth = &FitItem;
  services.drawItem = &DrawItem;
  SymbolTextServices().drawText = &DrawSymbolText;
  SymbolRunServices().measureSymbolRun = &MeasureSymbolRun;
  return true;
}();

}  // namespace
