#pragma once
// QmLayerFilterItem: a filter criterion on layer indexes. Type id 1000073.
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

  QmTArray<unsigned short> m_ausLayers;
};
