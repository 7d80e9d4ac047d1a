/*
 * Supplies the root's defaults: an item is not empty, and removing a child is answered as not
 * implemented.
 */
#include "core/QmTopoItem.h"

#include "core/QmEntityRootServices.h"

QM_CHECK_IDENTITY(QmTopoItem, QmStep);

QmTopoItem::~QmTopoItem() = default;

bool QmTopoItem::IsEmpty() const { return false; }

uint32_t QmTopoItem::RemoveChild(QmTopoItem*) { return kQmStatusNotImplemented; }
