/*
 * Holds the identity check and the out-of-line destructor of the vertex record.
 */
#include "serialization/vj/QmVJVertex.h"

QM_CHECK_IDENTITY(QmVJVertex, QmTarget);

QmVJVertex::~QmVJVertex() = default;
