/*
 * Defines the type filter's destructor out of line, beside its identity check.
 */
#include "product/QmTypeFilterItem.h"

QM_CHECK_IDENTITY(QmTypeFilterItem, QmFilterItem);

QmTypeFilterItem::~QmTypeFilterItem() = default;
