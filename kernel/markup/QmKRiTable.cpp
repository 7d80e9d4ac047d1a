#include "markup/QmKRiTable.h"

QM_CHECK_IDENTITY(QmKRiTable, QmKRiNote);

QmKRiTable::~QmKRiTable() = default;
