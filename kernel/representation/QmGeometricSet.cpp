#include "representation/QmGeometricSet.h"

QM_CHECK_IDENTITY(QmGeometricSet, QmRepresentationItem);

QmGeometricSet::~QmGeometricSet() = default;
