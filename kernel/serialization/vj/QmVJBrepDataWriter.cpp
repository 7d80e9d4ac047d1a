/*
 * Gives the writer's virtual destructor its single out-of-line definition.
 */
#include "serialization/vj/QmVJBrepDataWriter.h"

QmVJBrepDataWriter::~QmVJBrepDataWriter() = default;
