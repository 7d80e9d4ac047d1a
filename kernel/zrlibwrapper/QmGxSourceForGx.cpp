/*
 * Gives the defaulted virtual destructor its one out-of-line definition.
 */
#include "zrlibwrapper/QmGxSourceForGx.h"

QmGxSourceForGx::~QmGxSourceForGx() = default;
