/*
 * Defines the virtual destructor out of line, with the default body.
 */
#include "serialization/QmPRCFileWriteData.h"

QmPRCFileWriteData::~QmPRCFileWriteData() = default;
