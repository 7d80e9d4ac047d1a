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

  // Whether the layer passes: listed layers answer (wanted == inclusive),
  // others, also with an empty list, (wanted != inclusive). With wanted
  // true an inclusive item keeps the listed layers, an exclusive one the
  // others.
  bool IsAccepted(uint16_t layer, bool wanted) const;

  QmTArray<unsigned short> m_ausLayers;
};
