/*
 * Defines the destructor out of line; members are released in reverse declaration order.
 */
#include "serialization/prc/QmModelFileWriterDataPrc.h"

QmModelFileWriterDataPrc::~QmModelFileWriterDataPrc() = default;
