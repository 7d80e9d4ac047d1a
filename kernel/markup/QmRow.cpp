/*
 * Ties the row's identity to its base class and defines its destructor.
 */
#include "markup/QmRow.h"

QM_CHECK_IDENTITY(QmRow, QmMemoryManageableObject);

QmRow::~QmRow() = default;
