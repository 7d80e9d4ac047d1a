#include "markup/QmMarkupRichTextServices.h"

#include "markup/QmLinesRichText.h"

QmMarkupRichTextServices& MarkupRichTextServices() {
  static QmMarkupRichTextServices services;
  return services;
}

QmLinesRichText* MakeItemRichText(const QmStringWithFont& text, const QmMarkupTessParam& parameters,
                                  float sizeFactor) {
  auto* make = MarkupRichTextServices().makeRichText;
  return make != nullptr ? make(text, parameters, sizeFactor) : nullptr;
}

QmLinesRichText* SplitItemRichText(const QmString& text, const QmMarkupTessParam& parameters, bool symbolsInText) {
  auto* split = MarkupRichTextServices().splitTextByFont;
  return split != nullptr ? split(text, parameters, symbolsInText) : nullptr;
}

QmRichTextMeasures MeasureItemRichText(const QmLinesRichText* block) {
  QmRichTextMeasures out;
  auto* measure = MarkupRichTextServices().measure;
  if (block != nullptr && measure != nullptr) measure(*block, out);
  return out;
}

void SetItemRichTextWidth(QmLinesRichText& block, float width) {
  if (auto* set = MarkupRichTextServices().setRequestedWidth) set(block, width);
}

void DrawItemRichText(QmLinesRichText& block, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                      QmMarkupDrawingState& state, uint8_t first, uint8_t second, uint32_t mode) {
  if (auto* draw = MarkupRichTextServices().draw) draw(block, tess, parameters, state, first, second, mode);
}
