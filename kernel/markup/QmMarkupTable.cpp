/*
 * Keeps the table markup's destructor and identity check in one translation unit.
 */
#include "markup/QmMarkupTable.h"

QM_CHECK_IDENTITY(QmMarkupTable, QmMarkup);

QmMarkupTable::~QmMarkupTable() = default;
