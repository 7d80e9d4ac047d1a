#include "markup/QmMarkupLocator.h"

QM_CHECK_IDENTITY(QmMarkupLocator, QmMarkup);

QmMarkupLocator::~QmMarkupLocator() = default;
