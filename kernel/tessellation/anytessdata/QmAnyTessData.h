#pragma once
// QmAnyTessData: the root of the stored (compact) tessellations that
// representation items keep as read from a file (type id 1000211).
#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmAnyTessData : public QmMemoryManageableObject {
  QM_IDENTITY(QmAnyTessData)

 public:
  QmAnyTessData() = default;
  QmAnyTessData(const QmAnyTessData&) = delete;
  QmAnyTessData& operator=(const QmAnyTessData&) = delete;
  ~QmAnyTessData() override;
};
