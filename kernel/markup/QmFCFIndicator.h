#pragma once
// QmFCFIndicator: an indicator of a feature control frame. Type id 1000643.
// Its content comes with the markup model.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmFCFIndicator : public QmMemoryManageableObject {
  QM_IDENTITY(QmFCFIndicator)

 public:
  QmFCFIndicator() = default;
  QmFCFIndicator(const QmFCFIndicator&) = default;
  ~QmFCFIndicator() override;
};
