#include "representation/QmPolyWire.h"

QM_CHECK_IDENTITY(QmPolyWire, QmRepresentationItem);

QmPolyWire::~QmPolyWire() = default;
