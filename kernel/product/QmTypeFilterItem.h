#pragma once
// QmTypeFilterItem: a filter criterion on entity type ids. Type id 1000074.
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "product/QmFilterItem.h"

class QM_KERNEL_API QmTypeFilterItem : public QmFilterItem {
  QM_IDENTITY(QmTypeFilterItem)

 public:
  // Not inclusive, no value.
  QmTypeFilterItem() = default;
  QmTypeFilterItem(const QmTypeFilterItem&) = default;
  QmTypeFilterItem& operator=(const QmTypeFilterItem&) = default;
  ~QmTypeFilterItem() override;

  QmTArray<unsigned int> m_auiTypes;
};
