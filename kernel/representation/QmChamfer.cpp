/*
 * Checks the class identity and defines the destructor out of line.
 */
#include "representation/QmChamfer.h"

QM_CHECK_IDENTITY(QmChamfer, QmCsgPrimitive);

QmChamfer::~QmChamfer() = default;
