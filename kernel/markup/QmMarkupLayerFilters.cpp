// The display of a markup through the layer filters of its occurrence.
#include "core/QmCascadedAttributes.h"
#include "markup/QmMarkup.h"
#include "product/QmFilter.h"

bool QmMarkup::IsShownByLayerFilters(const QmMarkup& markup, QmCascadedAttributes& father,
                                     const QmArrayBase<QmCstPtr<QmFilter>>& filters) {
  QmCascadedAttributes own;
  own.ComputeFromFather(&markup, father, true, false);
  // The attributes computed from the father must show the markup, and the filters must not exclude
  // it.
  return own.m_bShow && !IsExcludedByLayerFilters(markup, filters);
}

bool QmMarkup::IsExcludedByLayerFilters(const QmMarkup& markup, const QmArrayBase<QmCstPtr<QmFilter>>& filters) {
  const uint16_t layer = markup.GetLayer();
  bool excluded = false;
  for (uint32_t i = 0; i < filters.m_uiCount; ++i) {
    const QmFilter* filter = filters.m_pData[i].Get();
    // Null and inactive filters leave the result as it was.
    if (filter == nullptr || !filter->m_bIsActive) continue;
    const QmLayerFilterItem& item = filter->m_oLayerFilter;
    bool listed = false;
    for (uint32_t k = 0; k < item.m_ausLayers.GetCount() && !listed; ++k) listed = item.m_ausLayers[k] == layer;
    // An inclusive filter excludes the layers it does not list, an exclusive one those it lists.
    // Each active filter replaces the earlier result: for layer 5, an inclusive list {5} followed
    // by an inclusive {7} ends as excluded.
    excluded = listed ? !item.m_bIsInclusive : item.m_bIsInclusive;
  }
  return excluded;
}
