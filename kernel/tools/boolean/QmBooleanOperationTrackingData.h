#pragma once
// QmBooleanOperationTrackingData: which dumped boolean operation produced a
// solid (its number and the line number given to it, -1 for none) and how
// many results of triangle and of polygon solids it received. A solid
// carries it as a pointer attribute of kind 206.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

inline constexpr uint32_t kQmKindBooleanTrackingData = 206;

class QM_KERNEL_API QmBooleanOperationTrackingData : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmBooleanOperationTrackingData)

 public:
  QmBooleanOperationTrackingData() = default;
  QmBooleanOperationTrackingData(const QmBooleanOperationTrackingData&) = delete;
  QmBooleanOperationTrackingData& operator=(const QmBooleanOperationTrackingData&) = delete;
  ~QmBooleanOperationTrackingData() override;

  int32_t m_iOperation = -1;
  int32_t m_iLineNumber = -1;
  uint32_t m_uiNbTriangleOps = 0;
  uint32_t m_uiNbPolygonOps = 0;
};
