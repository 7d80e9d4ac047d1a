/*
 * Gives the compressed wire curve writer's destructor its one out-of-line definition.
 */
#include "serialization/compressedbrep/QmVJCurveWriter.h"

QmVJCurveWriter::~QmVJCurveWriter() = default;
