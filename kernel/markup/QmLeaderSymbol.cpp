/*
 * Defines the leader symbol's destructor out of line, with default behaviour.
 */
#include "markup/QmLeaderSymbol.h"

QmLeaderSymbol::~QmLeaderSymbol() = default;
