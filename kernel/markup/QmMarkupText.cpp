#include "markup/QmMarkupText.h"

QM_CHECK_IDENTITY(QmMarkupText, QmMarkup);

QmMarkupText::~QmMarkupText() = default;
