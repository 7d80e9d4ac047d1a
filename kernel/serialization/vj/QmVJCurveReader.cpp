/*
 * Defines the destructor out of line, giving it one definition here.
 */
#include "serialization/vj/QmVJCurveReader.h"

QmVJCurveReader::~QmVJCurveReader() = default;
