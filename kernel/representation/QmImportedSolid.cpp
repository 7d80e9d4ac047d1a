#include "representation/QmImportedSolid.h"

QM_CHECK_IDENTITY(QmImportedSolid, QmCsgPrimitive);

QmImportedSolid::~QmImportedSolid() = default;
