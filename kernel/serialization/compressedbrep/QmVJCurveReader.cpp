/*
 * Gives the compressed wire curve reader's destructor its one out-of-line definition.
 */
#include "serialization/compressedbrep/QmVJCurveReader.h"

QmVJCurveReader::~QmVJCurveReader() = default;
