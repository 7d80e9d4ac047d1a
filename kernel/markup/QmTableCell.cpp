/*
 * Implements the table cell's destructor, identity check and heap copy through the copy
 * constructor.
 */
#include "markup/QmTableCell.h"

QM_CHECK_IDENTITY(QmTableCell, QmMemoryManageableObject);

QmTableCell::~QmTableCell() = default;

QmTableCell* QmTableCell::Clone() const { return new QmTableCell(*this); }
