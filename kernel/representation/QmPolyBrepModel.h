#pragma once
// QmPolyBrepModel: a tessellated model without exact geometry (type id
// 1000066, PRC 237): its computed tessellation (counted) and the type id
// of the legacy item it came from (0 when none).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCstPtr.h"
#include "core/QmTypeIdentity.h"
#include "representation/QmRepresentationItem.h"
#include "tessellation/Qm3DTessData.h"

class QM_KERNEL_API QmPolyBrepModel : public QmRepresentationItem {
  QM_IDENTITY(QmPolyBrepModel)

 public:
  QmPolyBrepModel() = default;
  QmPolyBrepModel(const QmPolyBrepModel&) = delete;
  QmPolyBrepModel& operator=(const QmPolyBrepModel&) = delete;
  // Releases the computed tessellation.
  ~QmPolyBrepModel() override;

  QmCstPtr<Qm3DTessData> m_pTessellation;
  uint32_t m_uiLegacyType = 0;
};
