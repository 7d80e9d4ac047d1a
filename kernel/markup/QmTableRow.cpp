#include "markup/QmTableRow.h"

QM_CHECK_IDENTITY(QmTableRow, QmMemoryManageableObject);

QmTableRow::~QmTableRow() = default;
