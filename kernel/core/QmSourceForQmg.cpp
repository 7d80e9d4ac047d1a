/*
 * Defines the destructor out of line; the embedded graphics block goes with it.
 */
#include "core/QmSourceForQmg.h"

QmSourceForQmg::~QmSourceForQmg() = default;
