/*
 * Searches the listed layers one by one and lets the inclusive flag decide whether a match or a
 * miss is accepted.
 */
#include "product/QmLayerFilterItem.h"

QM_CHECK_IDENTITY(QmLayerFilterItem, QmFilterItem);

QmLayerFilterItem::~QmLayerFilterItem() = default;

bool QmLayerFilterItem::IsAccepted(uint16_t layer, bool wanted) const {
  for (uint32_t i = 0; i < m_ausLayers.GetCount(); ++i)
    if (m_ausLayers[i] == layer) return wanted == m_bIsInclusive;
  return wanted != m_bIsInclusive;
}
