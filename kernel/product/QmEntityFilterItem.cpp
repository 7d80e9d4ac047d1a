#include "product/QmEntityFilterItem.h"

QM_CHECK_IDENTITY(QmEntityFilterItem, QmFilterItem);

QmEntityFilterItem::~QmEntityFilterItem() = default;
