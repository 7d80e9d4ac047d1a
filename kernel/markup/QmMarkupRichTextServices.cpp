#include "markup/QmMarkupRichTextServices.h"

#include "markup/QmBaseRichText.h"

QmMarkupRichTextServices& MarkupRichTextServices() {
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
