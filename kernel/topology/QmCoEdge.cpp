#include "topology/QmCoEdge.h"

QM_CHECK_IDENTITY(QmCoEdge, QmTopoItem);

QmCoEdge::~QmCoEdge() = default;
