/*
 * Defines the destructor here; the members release what they hold.
 */
#include "markup/QmKListPointGi.h"

QmKListPointGi::~QmKListPointGi() = default;
