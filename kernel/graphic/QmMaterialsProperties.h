#pragma once
// QmMaterialsProperties: the session's table of material properties, each
// held by a counted reference, found or added by content
// (QmMaterialProperties::IsEqual). Entities keep a 16-bit index into it,
// 65535 meaning none. No type identity.
#include <cstdint>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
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

  uint32_t GetCount() const;
  QmMaterialProperties* GetAt(uint32_t index) const;

  // The index of the first entry equal to the candidate, else of the
  // candidate appended. The caller's reference is taken over: the holder
  // is null afterwards. A full table (65535 entries, the last index being
  // "none") adds nothing and answers 65535 (traced 20). A null candidate
  // or entry ends in ThrowStrongAssertFailed.
  uint16_t AddMaterialProperties(QmCstPtr<QmMaterialProperties>& candidate);
  // Adds each candidate in order (the candidates keep their references),
  // its index into indices. Returns 0.
  uint32_t AddMaterialsProperties(const QmCountedPtrArray<QmMaterialProperties>& candidates,
                                  QmTArray<unsigned int>& indices);

  QmCountedPtrArray<QmMaterialProperties> m_apProperties;
};
