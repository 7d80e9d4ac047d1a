#pragma once
// QmMaterialsProperties: the session's table of material properties,
// each held by a counted reference. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmMaterialProperties.h"

class QM_KERNEL_API QmMaterialsProperties : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmMaterialsProperties)

 public:
  // No entry.
  QmMaterialsProperties() = default;
  QmMaterialsProperties(const QmMaterialsProperties&) = default;
  // Releases every entry.
  ~QmMaterialsProperties() override;

  QmCountedPtrArray<QmMaterialProperties> m_apProperties;
};
