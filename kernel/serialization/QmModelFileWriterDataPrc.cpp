/*
 * Defines the destructor out of line with its default behaviour.
 */
#include "serialization/QmModelFileWriterDataPrc.h"

QmModelFileWriterDataPrc::~QmModelFileWriterDataPrc() = default;
