#pragma once
// QmProductRelationshipItem: the linked item through which a product
// relationship points at its target (type id 1000076). The link itself is
// QmLinkedItem's, which releases the target first as it goes.
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "product/QmLinkedItem.h"

class QM_KERNEL_API QmProductRelationshipItem : public QmLinkedItem {
  QM_IDENTITY(QmProductRelationshipItem)

 public:
  QmProductRelationshipItem() = default;
  ~QmProductRelationshipItem() override;
};
