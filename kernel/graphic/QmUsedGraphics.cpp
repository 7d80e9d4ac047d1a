/*
 * The virtual destructor lets a collection be deleted through this interface.
 */
#include "graphic/QmUsedGraphics.h"

QmUsedGraphics::~QmUsedGraphics() = default;
