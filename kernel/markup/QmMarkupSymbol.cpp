/*
 * Holds the identity check and the destructor of the symbol markup.
 */
#include "markup/QmMarkupSymbol.h"

QM_CHECK_IDENTITY(QmMarkupSymbol, QmMarkup);

QmMarkupSymbol::~QmMarkupSymbol() = default;
