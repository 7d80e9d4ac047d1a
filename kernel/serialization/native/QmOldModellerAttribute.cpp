/*
 * Defines the defaulted virtual destructor out of line, in this translation unit.
 */
#include "serialization/native/QmOldModellerAttribute.h"

QmOldModellerAttribute::~QmOldModellerAttribute() = default;
