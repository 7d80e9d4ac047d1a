#include "topology/QmEdge.h"

QM_CHECK_IDENTITY(QmEdge, QmWireEdge);

QmEdge::~QmEdge() = default;
