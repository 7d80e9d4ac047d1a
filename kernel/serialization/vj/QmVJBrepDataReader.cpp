/*
 * Gives the reader's virtual destructor its single out-of-line definition.
 */
#include "serialization/vj/QmVJBrepDataReader.h"

QmVJBrepDataReader::~QmVJBrepDataReader() = default;
