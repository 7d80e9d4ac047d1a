#include "view/QmDrwVertices.h"

QM_CHECK_IDENTITY(QmDrwVertices, QmDrwEntity);

QmDrwVertices::~QmDrwVertices() = default;
