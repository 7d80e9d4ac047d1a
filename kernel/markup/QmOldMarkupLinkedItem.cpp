/*
 * Defines the legacy link's destructor and checks its identity against QmLinkedItem.
 */
#include "markup/QmOldMarkupLinkedItem.h"

QM_CHECK_IDENTITY(QmOldMarkupLinkedItem, QmLinkedItem);

QmOldMarkupLinkedItem::~QmOldMarkupLinkedItem() = default;
