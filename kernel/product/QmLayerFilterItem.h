#pragma once
// QmLayerFilterItem: a filter criterion on layer indexes. Type id 1000073.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "product/QmFilterItem.h"

class QM_KERNEL_API QmLayerFilterItem : public QmFilterItem {
  QM_IDENTITY(QmLayerFilterItem)

 public:
  // Not inclusive, no value.
  QmLayerFilterItem() = default;
  QmLayerFilterItem(const QmLayerFilterItem&) = default;
  QmLayerFilterItem& operator=(const QmLayerFilterItem&) = default;
  ~QmLayerFilterItem() override;

  // A listed layer is accepted when wanted equals the inclusive flag; any
  // other layer (also with an empty list) when it differs from it.
  bool IsAccepted(uint16_t layer, bool wanted) const;

  QmTArray<unsigned short> m_ausLayers;
};
