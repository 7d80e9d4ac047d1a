#pragma once
// QmFilter: a display filter of a product occurrence. It embeds one filter
// item of each kind (colours, layers, entity types, entities), in this
// order, and an active flag. Type id 1000070, PRC type 320.
#include "base/QmKernelExport.h"
#include "core/QmPRCBase.h"
#include "core/QmTypeIdentity.h"
#include "product/QmColorFilterItem.h"
#include "product/QmEntityFilterItem.h"
#include "product/QmLayerFilterItem.h"
#include "product/QmTypeFilterItem.h"

class QM_KERNEL_API QmFilter : public QmPRCBase {
  QM_IDENTITY(QmFilter)

 public:
  // Four default filter items, not active.
  QmFilter() = default;
  QmFilter(const QmFilter&) = default;
  // Destroys the entity, type, layer and colour items (in that order),
  // then the QmPRCBase part.
  ~QmFilter() override;

  // The layer item's test (QmLayerFilterItem::IsAccepted).
  bool IsLayerAccepted(uint16_t layer, bool wanted) const { return m_oLayerFilter.IsAccepted(layer, wanted); }
  // The same rule on the colour item's values.
  bool IsColorAccepted(uint32_t value, bool wanted) const;
  // True only when the layer item lists nothing and its inclusive flag
  // differs from wanted.
  bool IsNoLayerAccepted(bool wanted) const {
    return m_oLayerFilter.m_ausLayers.GetCount() == 0 && m_oLayerFilter.m_bIsInclusive != wanted;
  }

  QmColorFilterItem m_oColorFilter;
  QmLayerFilterItem m_oLayerFilter;
  QmTypeFilterItem m_oTypeFilter;
  QmEntityFilterItem m_oEntityFilter;
  bool m_bIsActive = false;
};

// Whether the layer passes the filter: true without a filter or when it is
// not active; otherwise the answer of its layer item for wanted layers.
QM_KERNEL_API bool IsLayerAccepted(const QmFilter* filter, uint16_t layer);
