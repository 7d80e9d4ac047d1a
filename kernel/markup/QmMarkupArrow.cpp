/*
 * Destroying an arrow drops its references to both end symbols before the QmMarkupSymbol part
 * goes.
 */
#include "markup/QmMarkupArrow.h"

QM_CHECK_IDENTITY(QmMarkupArrow, QmMarkupSymbol);

QmMarkupArrow::~QmMarkupArrow() = default;
