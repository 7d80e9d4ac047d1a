#include "representation/QmPoint.h"

QM_CHECK_IDENTITY(QmPoint, QmRepresentationItem);

QmPoint::~QmPoint() = default;
