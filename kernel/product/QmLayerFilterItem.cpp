#include "product/QmLayerFilterItem.h"

QM_CHECK_IDENTITY(QmLayerFilterItem, QmFilterItem);

QmLayerFilterItem::~QmLayerFilterItem() = default;
