/*
 * Settles a separator's width when it is built, so layout only hands that width back and leaves
 * the line's state untouched.
 */
#include "markup/QmSeparatorRichText.h"

QmSeparatorRichText::QmSeparatorRichText(uint32_t colour, float height, int32_t kind)
    : QmBaseRichText(colour, height), m_fHeight(height), m_iSeparatorKind(kind) {
  if (kind != 0) m_fWidth = height;
}

QmSeparatorRichText::~QmSeparatorRichText() = default;

float QmSeparatorRichText::LayoutOwn(const QmMarkupTessParam& parameters, QmRichTextLayoutState& state) {
  (void)parameters;
  (void)state;
  return m_fWidth;
}
