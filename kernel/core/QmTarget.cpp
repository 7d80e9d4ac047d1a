/*
 * Defines QmTarget's destructor out of line, with nothing of its own to release.
 */
#include "core/QmTarget.h"

QmTarget::~QmTarget() = default;
