/*
 * Defines the destructor out of line and checks the type's identity.
 */
#include "product/QmProductRelationshipItem.h"

QM_CHECK_IDENTITY(QmProductRelationshipItem, QmLinkedItem);

QmProductRelationshipItem::~QmProductRelationshipItem() = default;
