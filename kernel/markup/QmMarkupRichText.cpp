#include "markup/QmMarkupRichText.h"

QM_CHECK_IDENTITY(QmMarkupRichText, QmMarkup);

QmMarkupRichText::~QmMarkupRichText() = default;
