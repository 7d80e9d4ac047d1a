#pragma once
// QmTopoItem: the root of the B-rep topology classes. Type id 1000001,
// PRC type 140.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmStep.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmTopoItem : public QmStep {
  QM_IDENTITY(QmTopoItem)

 public:
  QmTopoItem() = default;
  QmTopoItem(const QmTopoItem&) = default;
  ~QmTopoItem() override;

  virtual bool IsEmpty() const;
  // Removes a child item: 0 removed, 20 not a child; 22 for a class that
  // does not support it (this root).
  virtual uint32_t RemoveChild(QmTopoItem* child);
};
