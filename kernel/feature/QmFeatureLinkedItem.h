#pragma once
// QmFeatureLinkedItem: the linked item through which a feature names the
// entity it was built on (type id 1000436, PRC type 0).
#include "base/QmKernelExport.h"
#include "core/QmTypeIdentity.h"
#include "product/QmStepExtendedEntityReference.h"

class QM_KERNEL_API QmFeatureLinkedItem : public QmStepExtendedEntityReference {
  QM_IDENTITY(QmFeatureLinkedItem)

 public:
  QmFeatureLinkedItem() = default;
  QmFeatureLinkedItem(const QmFeatureLinkedItem&) = default;
  ~QmFeatureLinkedItem() override;
};
