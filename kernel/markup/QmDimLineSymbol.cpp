/*
 * Supplies the identity check and the defaulted destructor for the symbol.
 */
#include "markup/QmDimLineSymbol.h"

QM_CHECK_IDENTITY(QmDimLineSymbol, QmMemoryManageableObject);

QmDimLineSymbol::~QmDimLineSymbol() = default;
