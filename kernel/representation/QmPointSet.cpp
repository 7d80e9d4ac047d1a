#include "representation/QmPointSet.h"

QM_CHECK_IDENTITY(QmPointSet, QmRepresentationItem);

QmPointSet::~QmPointSet() = default;
