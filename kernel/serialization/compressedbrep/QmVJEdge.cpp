/*
 * Defines the edge record's destructor and checks its identity against QmTarget.
 */
#include "serialization/compressedbrep/QmVJEdge.h"

QM_CHECK_IDENTITY(QmVJEdge, QmTarget);

QmVJEdge::~QmVJEdge() = default;
