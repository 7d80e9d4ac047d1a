#include "markup/QmMarkupText.h"

#include "markup/QmMarkupTextPosition.h"
#include "markup/QmMarkupTextProperties.h"

QM_CHECK_IDENTITY(QmMarkupText, QmMarkup);

QmMarkupText::~QmMarkupText() = default;
