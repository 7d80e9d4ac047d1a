/*
 * Defines the defaulted virtual destructor out of line, in this one unit.
 */
#include "serialization/QmProductOccurrenceMarkupSerializationHelper.h"

QmProductOccurrenceMarkupSerializationHelper::~QmProductOccurrenceMarkupSerializationHelper() = default;
