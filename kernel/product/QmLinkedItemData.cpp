/*
 * Defines the destructor and checks the identity of the linked item's data.
 */
#include "product/QmLinkedItemData.h"

QM_CHECK_IDENTITY(QmLinkedItemData, QmStep);

QmLinkedItemData::~QmLinkedItemData() = default;
