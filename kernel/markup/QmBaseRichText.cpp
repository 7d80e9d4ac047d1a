#include "markup/QmBaseRichText.h"

QmBaseRichText::QmBaseRichText(int32_t kind, float fontSize) : m_fFontSize(fontSize), m_iKind(kind) {}

QmBaseRichText::~QmBaseRichText() = default;
