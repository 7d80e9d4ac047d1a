#include "markup/QmSeparatorRichText.h"

QmSeparatorRichText::QmSeparatorRichText(uint32_t colour, float size, uint32_t kind)
    : QmBaseRichText(colour, size), m_uiKind(kind) {
  if (kind != 0) m_fWidth = size;
}

QmSeparatorRichText::~QmSeparatorRichText() = default;

float QmSeparatorRichText::LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) {
  (void)parameters;
  (void)state;
  return m_fWidth;
}
