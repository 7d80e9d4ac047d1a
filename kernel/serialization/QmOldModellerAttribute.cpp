/*
 * Defines the defaulted destructor of QmOldModellerAttribute out of line.
 */
#include "serialization/QmOldModellerAttribute.h"

QmOldModellerAttribute::~QmOldModellerAttribute() = default;
