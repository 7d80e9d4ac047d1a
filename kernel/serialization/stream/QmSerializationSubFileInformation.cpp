/*
 * Gives the defaulted virtual destructor its single out-of-line definition.
 */
#include "serialization/stream/QmSerializationSubFileInformation.h"

QmSerializationSubFileInformation::~QmSerializationSubFileInformation() = default;
