/*
 * Gives the value holder's virtual destructor its one definition outside the header.
 */
#include "markup/QmRoughnessValues.h"

QmRoughnessValues::~QmRoughnessValues() = default;
