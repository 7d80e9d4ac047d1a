// The rich-text layout the markup items reach through their services:
// text blocks made from a markup text, laid out, measured and drawn,
// registered when the library loads.
#include "markup/QmBaseRichText.h"
#include "markup/QmLinesRichText.h"
#include "markup/QmMarkupRichTextServices.h"
#include "markup/QmRichTextBuilder.h"
#include "markup/QmRichTextLayoutState.h"
#include "markup/tess/QmRichTextDrawing.h"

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
  out.m_fReferenceHeight = text.GetMaxSize();
  out.m_fFirstLineAscent = text.GetFirstLineAscent() != 0.0f ? text.GetFirstLineAscent() : state.m_fAscent;
  out.m_fLastLineDescent = text.GetLastLineDescent() != 0.0f ? text.GetLastLineDescent() : state.m_fDescent;
  out.m_fDescent = text.GetDescent() != 0.0f ? text.GetDescent() : state.m_fDescent;
}

void Draw(QmBaseRichText& text, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
          QmMarkupDrawingState& state) {
  DrawRichTextChainFromOrigin(&text, tess, parameters, state);
}

const bool g_registered = [] {
  QmMarkupRichTextServices& services = MarkupRichTextServices();
  services.makeRichText = &Make;
  services.splitByFont = &Split;
  services.measure = &Measure;
  services.draw = &Draw;
  return true;
}();

}  // namespace
