/*
 * Gives the class its defaulted destructor, defined out of line.
 */
#include "serialization/QmSerializationSubFileInformation.h"

QmSerializationSubFileInformation::~QmSerializationSubFileInformation() = default;
