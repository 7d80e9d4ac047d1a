#include "markup/QmSeparatorRichText.h"

QmSeparatorRichText::QmSeparatorRichText(uint32_t colour, float height, int32_t kind)
    : QmBaseRichText(0, 0.0f), m_uiColor(colour), m_fWidth(kind != 0 ? height : 0.0f), m_fHeight(height),
      m_iSeparatorKind(kind) {}

QmSeparatorRichText::~QmSeparatorRichText() = default;
