#pragma once
// QmLinkedItemData: the data a linked item may carry: a QmStep whose
// graphics block and additional data travel with the link. Type id 1000078.
#include "base/QmKernelExport.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmLinkedItemData : public QmStep {
  QM_IDENTITY(QmLinkedItemData)

 public:
  QmLinkedItemData() = default;
  QmLinkedItemData(const QmLinkedItemData&) = default;
  ~QmLinkedItemData() override;
};
