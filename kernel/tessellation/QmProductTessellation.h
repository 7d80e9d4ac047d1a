#pragma once
// QmProductTessellation: a tessellation job over a product: the settings
// and the entities to tessellate (counted references).
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "tessellation/QmTessellationSettings.h"

class QmStep;

class QM_KERNEL_API QmProductTessellation : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmProductTessellation)

 public:
  QmProductTessellation() = default;
  QmProductTessellation(const QmProductTessellation&) = delete;
  QmProductTessellation& operator=(const QmProductTessellation&) = delete;
  // Releases the entities, then the settings.
  ~QmProductTessellation() override;

  QmTessellationSettings m_oSettings;
  QmArrayBase<QmCstPtr<QmStep>> m_aEntities;
};
