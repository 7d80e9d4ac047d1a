#pragma once
// QmTextureDefinitions: the session's table of texture definitions,
// each held by a counted reference. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmTextureDefinition.h"

class QM_KERNEL_API QmTextureDefinitions : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmTextureDefinitions)

 public:
  // No texture.
  QmTextureDefinitions() = default;
  QmTextureDefinitions(const QmTextureDefinitions&) = default;
  // Releases every texture.
  ~QmTextureDefinitions() override;

  QmCountedPtrArray<QmTextureDefinition> m_apTextures;
};
