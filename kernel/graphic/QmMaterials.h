#pragma once
// QmMaterials: the session's table of materials, each held by a
// counted reference. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmMaterial.h"

class QM_KERNEL_API QmMaterials : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmMaterials)

 public:
  // No material.
  QmMaterials() = default;
  QmMaterials(const QmMaterials&) = default;
  // Releases every material.
  ~QmMaterials() override;

  QmCountedPtrArray<QmMaterial> m_apMaterials;
};
