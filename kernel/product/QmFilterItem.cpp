/*
 * Holds the filter item's identity check and its out-of-line destructor.
 */
#include "product/QmFilterItem.h"

QM_CHECK_IDENTITY(QmFilterItem, QmMemoryManageableObject);

QmFilterItem::~QmFilterItem() = default;
