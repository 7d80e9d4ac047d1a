/*
 * Defines the virtual destructor out of line, with the default body.
 */
#include "serialization/QmPRCFileReadData.h"

QmPRCFileReadData::~QmPRCFileReadData() = default;
