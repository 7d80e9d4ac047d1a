#pragma once
// QmColorFilterItem: a filter criterion on colour (style) indexes. Type id 1000072.
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "product/QmFilterItem.h"

class QM_KERNEL_API QmColorFilterItem : public QmFilterItem {
  QM_IDENTITY(QmColorFilterItem)

 public:
  // Not inclusive, no value.
  QmColorFilterItem() = default;
  QmColorFilterItem(const QmColorFilterItem&) = default;
  QmColorFilterItem& operator=(const QmColorFilterItem&) = default;
  ~QmColorFilterItem() override;

  QmTArray<unsigned int> m_auiColors;
};
