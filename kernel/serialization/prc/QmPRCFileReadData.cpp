/*
 * Defines the virtual destructor out of line, so this translation unit emits it.
 */
#include "serialization/prc/QmPRCFileReadData.h"

QmPRCFileReadData::~QmPRCFileReadData() = default;
