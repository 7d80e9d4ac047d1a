#pragma once
// QmFilterItem: one criterion of a display filter. The flag says whether
// the listed values are the ones kept (inclusive) or the ones left out.
// Type id 1000071.
#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmFilterItem : public QmMemoryManageableObject {
  QM_IDENTITY(QmFilterItem)

 public:
  // Not inclusive.
  QmFilterItem() = default;
  QmFilterItem(const QmFilterItem&) = default;
  QmFilterItem& operator=(const QmFilterItem&) = default;
  ~QmFilterItem() override;

  bool m_bIsInclusive = false;
};
