#include "representation/QmPipe.h"

QM_CHECK_IDENTITY(QmPipe, QmCsgPrimitive);

QmPipe::~QmPipe() = default;
