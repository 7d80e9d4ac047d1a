#pragma once
// QmBooleanOperationTrackingData: the statistics and face log of one
// tessellated boolean operation. No type identity; its content comes with
// the tessellated boolean operations.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmBooleanOperationTrackingData : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmBooleanOperationTrackingData)

 public:
  QmBooleanOperationTrackingData() = default;
  QmBooleanOperationTrackingData(const QmBooleanOperationTrackingData&) = delete;
  QmBooleanOperationTrackingData& operator=(const QmBooleanOperationTrackingData&) = delete;
  ~QmBooleanOperationTrackingData() override;
};
