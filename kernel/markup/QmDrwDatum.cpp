#include "markup/QmDrwDatum.h"

QM_CHECK_IDENTITY(QmDrwDatum, QmMemoryManageableObject);

QmDrwDatum::~QmDrwDatum() = default;
