#pragma once
// QmTextureDefinitions: the session's table of texture definitions, each
// held by a counted reference, with the identities it carries per file
// structure (QmFileStructureIdentities). No type identity.
//
// Definitions are found or added by content (QmTextureDefinition::IsEqual
// with the identity ignored): two definitions that differ only in name
// are one entry.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmFileStructureIdentities.h"
#include "graphic/QmTextureDefinition.h"

class QM_KERNEL_API QmTextureDefinitions : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmTextureDefinitions)

 public:
  // No texture.
  QmTextureDefinitions() = default;
  QmTextureDefinitions(const QmTextureDefinitions&) = default;
  // Releases every texture.
  ~QmTextureDefinitions() override;

  uint32_t GetCount() const;
  // The stored definition; an index at or past the count ends in
  // ThrowStrongAssertFailed.
  QmTextureDefinition* GetAt(uint32_t index) const;
  const QmFileStructureIdentities& GetIdentities(uint32_t index) const;

  // The index of the first stored definition with the candidate's
  // content, else of the entry appended: the candidate itself (a new
  // reference) without a file structure, a content-only copy with one.
  // With a file structure the candidate's identity is recorded for it on
  // the entry. 0xFFFFFFFF (traced 200) for a null candidate.
  uint32_t AddTextureDefinition(const QmCstPtr<QmTextureDefinition>& candidate,
                                const uint32_t fileStructureId[4] = nullptr);
  // Adds each candidate in order, its index into indices. Returns 0.
  uint32_t AddTextureDefinitions(const QmCountedPtrArray<QmTextureDefinition>& candidates,
                                 QmTArray<unsigned int>& indices, const uint32_t fileStructureId[4] = nullptr);
  // A copy of the entry carrying the identity recorded for the file
  // structure; an index at or past the count, or an empty entry, ends in
  // ThrowStrongAssertFailed.
  QmCstPtr<QmTextureDefinition> GetTextureDefinition(uint32_t index,
                                                     const uint32_t fileStructureId[4] = nullptr) const;
  // Releases every definition and the identity lists.
  void Clear();

  QmCountedPtrArray<QmTextureDefinition> m_apTextures;

 private:
  uint32_t Append(QmTextureDefinition* definition);
  std::vector<QmFileStructureIdentities> m_aIdentities;
};
