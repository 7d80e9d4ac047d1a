/*
 * Holds the out-of-line definition of the schema's defaulted destructor.
 */
#include "serialization/QmSchemaInMemory.h"

QmSchemaInMemory::~QmSchemaInMemory() = default;
