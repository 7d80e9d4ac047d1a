/*
 * Keeps the defaulted destructor override out of line, in this unit.
 */
#include "serialization/QmReadPrcParameters.h"

QmReadPrcParameters::~QmReadPrcParameters() = default;
