#include "markup/QmDrwRow.h"

QM_CHECK_IDENTITY(QmDrwRow, QmRow);

QmDrwRow::~QmDrwRow() = default;
