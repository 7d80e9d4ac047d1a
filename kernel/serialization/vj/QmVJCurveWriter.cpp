/*
 * Defines the destructor out of line, giving it one definition here.
 */
#include "serialization/vj/QmVJCurveWriter.h"

QmVJCurveWriter::~QmVJCurveWriter() = default;
