/*
 * Answers whether a colour or a layer passes a display filter.
 */
#include "product/QmFilter.h"

QM_CHECK_IDENTITY(QmFilter, QmPRCBase);

QmFilter::~QmFilter() = default;

bool QmFilter::IsColorAccepted(uint32_t value, bool wanted) const {
  const QmTArray<unsigned int>& values = m_oColorFilter.m_auiColors;
  for (uint32_t i = 0; i < values.GetCount(); ++i)
    if (values[i] == value) return wanted == m_oColorFilter.m_bIsInclusive;
  // With 5 as the only listed value and the flag not inclusive, a wanted 5 gives false and a
  // wanted 6 true.
  return wanted != m_oColorFilter.m_bIsInclusive;
}

bool IsLayerAccepted(const QmFilter* filter, uint16_t layer) {
  if (filter == nullptr || !filter->m_bIsActive) return true;
  return filter->m_oLayerFilter.IsAccepted(layer, true);
}
