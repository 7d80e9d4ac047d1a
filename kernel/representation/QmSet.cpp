#include "representation/QmSet.h"

QM_CHECK_IDENTITY(QmSet, QmRepresentationItem);

QmSet::~QmSet() = default;
