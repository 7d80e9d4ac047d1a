/*
 * Defines the virtual destructor out of line, so this translation unit emits it.
 */
#include "serialization/prc/QmPRCFileWriteData.h"

QmPRCFileWriteData::~QmPRCFileWriteData() = default;
