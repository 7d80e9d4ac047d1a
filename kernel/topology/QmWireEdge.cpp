#include "topology/QmWireEdge.h"

QM_CHECK_IDENTITY(QmWireEdge, QmTopoItem);

QmWireEdge::~QmWireEdge() = default;
