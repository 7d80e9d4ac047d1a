#pragma once
// QmEntityFilterItem: a filter criterion on given entities, held by
// counted references. Type id 1000075.
#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmPRCAllBase.h"
#include "core/QmTypeIdentity.h"
#include "product/QmFilterItem.h"

class QM_KERNEL_API QmEntityFilterItem : public QmFilterItem {
  QM_IDENTITY(QmEntityFilterItem)

 public:
  // Not inclusive, no entity.
  QmEntityFilterItem() = default;
  // The same entities, one more reference each.
  QmEntityFilterItem(const QmEntityFilterItem&) = default;
  QmEntityFilterItem& operator=(const QmEntityFilterItem&) = default;
  // Releases every entity.
  ~QmEntityFilterItem() override;

  QmCountedPtrArray<QmPRCAllBase> m_apEntities;
};
