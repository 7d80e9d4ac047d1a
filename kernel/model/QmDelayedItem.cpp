/*
 * Gives the item its counted tessellation array and frees the data bytes before the members are
 * released.
 */
#include "model/QmDelayedItem.h"

#include "base/QmuMallocException.h"

QmDelayedItem::QmDelayedItem() {
  QmArrayOfTessData* tessellations = new QmArrayOfTessData;
  if (tessellations == nullptr) throw QmuMallocException{sizeof(QmArrayOfTessData)};
  m_pTessellations = tessellations;
}

QmDelayedItem::~QmDelayedItem() { m_aData.SetCapacity(0); }
