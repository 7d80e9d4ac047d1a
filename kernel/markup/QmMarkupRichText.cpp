#include "markup/QmMarkupRichText.h"

#include "markup/QmMarkupTextPosition.h"

QM_CHECK_IDENTITY(QmMarkupRichText, QmMarkup);

QmMarkupRichText::~QmMarkupRichText() = default;
