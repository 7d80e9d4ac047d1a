#pragma once
// Qm3DWireTessData: the wire tessellation of a curve (type id 1000229, PRC
// 175): for each polyline its point count followed by the start offsets of
// its points, and one flag byte per polyline.
#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmBaseTessData.h"

class QM_KERNEL_API Qm3DWireTessData : public QmBaseTessData {
  QM_IDENTITY(Qm3DWireTessData)

 public:
  Qm3DWireTessData() = default;
  ~Qm3DWireTessData() override;

  QmTArray<unsigned int> m_aWireIndexes;
  QmTArray<unsigned char> m_aWireFlags;
};
