#pragma once
// QmBaseTessData: the root of the PRC tessellations (type id 1000227): a
// float coordinate array (three floats per point), shared between
// tessellations, and a 16-bit state word.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"

class QM_KERNEL_API QmBaseTessData : public QmMemoryManageableObject {
  QM_IDENTITY(QmBaseTessData)

 public:
  QmBaseTessData() = default;
  QmBaseTessData(const QmBaseTessData&) = delete;
  QmBaseTessData& operator=(const QmBaseTessData&) = delete;
  ~QmBaseTessData() override;

  // The coordinates; their sharing between tessellations is managed by
  // the tessellation code, which owns them.
  QmTArray<float>* m_pCoordinates = nullptr;
  uint32_t m_uiValue = 0;
  uint16_t m_usFlags = 0;
};
