/*
 * Passes the markup items' text calls on to a table of function pointers, so that the items do not
 * depend on the layout that fills it. Each wrapper fetches the table anew, tests the one entry it
 * needs and calls it, so an entry filled later takes effect at the next call. The entries are
 * tested separately, and a table filled in part serves the calls it can.
 */
#include "markup/QmMarkupRichTextServices.h"

#include "markup/QmBaseRichText.h"
#include "markup/QmLinesRichText.h"

QmMarkupRichTextServices& MarkupRichTextServices() {
  // Built at the first call, so registration from another file's static initialiser finds it
  // ready; the reference lets the caller write entries into it.
  static QmMarkupRichTextServices services;
  return services;
}

QmCstPtr<QmBaseRichText> MakeMarkupRichText(const QmStringWithFont& text, const QmMarkupTessParam& parameters,
                                            float factor, float size) {
  const auto make = MarkupRichTextServices().makeRichText;
  return make != nullptr ? make(text, parameters, factor, size) : QmCstPtr<QmBaseRichText>();
}

QmCstPtr<QmBaseRichText> SplitMarkupRichText(const QmString& text, const QmMarkupTessParam& parameters) {
  const auto split = MarkupRichTextServices().splitByFont;
  return split != nullptr ? split(text, parameters, 0) : QmCstPtr<QmBaseRichText>();
}

QmRichTextMetrics MeasureMarkupRichText(QmBaseRichText* text, const QmMarkupTessParam& parameters) {
  // Keeps its zero defaults when there is no text or no entry, so the result can be read either
  // way.
  QmRichTextMetrics metrics;
  const auto measure = MarkupRichTextServices().measure;
  if (text != nullptr && measure != nullptr) measure(*text, parameters, metrics);
  return metrics;
}

void DrawMarkupRichText(QmBaseRichText* text, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                        QmMarkupDrawingState& state) {
  const auto draw = MarkupRichTextServices().draw;
  if (text != nullptr && draw != nullptr) draw(*text, tess, parameters, state);
}

QmLinesRichText* MakeItemRichText(const QmStringWithFont& text, const QmMarkupTessParam& parameters,
                                  float sizeFactor) {
  auto* make = MarkupRichTextServices().makeItemRichText;
  // The caller owns this plain pointer, unlike the counted one MakeMarkupRichText returns.
  return make != nullptr ? make(text, parameters, sizeFactor) : nullptr;
}

QmLinesRichText* SplitItemRichText(const QmString& text, const QmMarkupTessParam& parameters, bool symbolsInText) {
  auto* split = MarkupRichTextServices().splitTextByFont;
  return split != nullptr ? split(text, parameters, symbolsInText) : nullptr;
}

QmRichTextMeasures MeasureItemRichText(const QmLinesRichText* block) {
  QmRichTextMeasures out;
  auto* measure = MarkupRichTextServices().measureItem;
  if (block != nullptr && measure != nullptr) measure(*block, out);
  return out;
}

void SetItemRichTextWidth(QmLinesRichText& block, float width) {
  // Without an entry the block keeps the width it had.
  if (auto* set = MarkupRichTextServices().setRequestedWidth) set(block, width);
}

void DrawItemRichText(QmLinesRichText& block, QmMarkupTessData& tess, const QmMarkupTessParam& parameters,
                      QmMarkupDrawingState& state, uint8_t first, uint8_t second, uint32_t mode) {
  if (auto* draw = MarkupRichTextServices().drawItem) draw(block, tess, parameters, state, first, second, mode);
}
