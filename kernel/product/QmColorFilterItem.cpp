/*
 * Checks the colour filter's type identity and defines its destructor.
 */
#include "product/QmColorFilterItem.h"

QM_CHECK_IDENTITY(QmColorFilterItem, QmFilterItem);

QmColorFilterItem::~QmColorFilterItem() = default;
