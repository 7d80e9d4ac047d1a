#include "product/QmFilter.h"

QM_CHECK_IDENTITY(QmFilter, QmPRCBase);

QmFilter::~QmFilter() = default;

bool IsLayerAccepted(const QmFilter* filter, uint16_t layer) {
  if (filter == nullptr || !filter->m_bIsActive) return true;
  return filter->m_oLayerFilter.IsAccepted(layer, true);
}
