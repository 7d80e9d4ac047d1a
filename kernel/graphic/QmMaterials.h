#pragma once
// QmMaterials: the session's table of materials, each held by a counted
// reference, with the identities it carries per file structure
// (QmFileStructureIdentities). No type identity.
//
// Materials are found or added with QmMaterial::IsEqual(stored, false):
// names, attributes and CAD identifiers take part, so two materials equal
// in content but named differently are two entries.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "base/QmTArray.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmFileStructureIdentities.h"
#include "graphic/QmMaterial.h"

class QM_KERNEL_API QmMaterials : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmMaterials)

 public:
  // No material.
  QmMaterials() = default;
  QmMaterials(const QmMaterials&) = default;
  // Releases every material.
  ~QmMaterials() override;

  uint32_t GetCount() const;
  // The stored material; an index at or past the count ends in
  // ThrowStrongAssertFailed.
  QmMaterial* GetAt(uint32_t index) const;
  const QmFileStructureIdentities& GetIdentities(uint32_t index) const;

  // The index of the first stored material equal to the candidate, else
  // of the entry appended: the candidate itself (a new reference) without
  // a file structure; with one a content-only copy, or the candidate
  // itself when it carries physically based attributes. With a file
  // structure the candidate's identity is recorded for it on the entry (an
  // existing record is kept). With a file structure, a candidate also
  // finds an entry equal in content whose record for that file structure
  // holds the candidate's identity, or, without such a record, whose record
  // for another file structure does. The flag is not used. 0xFFFFFFFF (traced
  // 200) for a null candidate.
  uint32_t AddMaterial(const QmCstPtr<QmMaterial>& candidate, bool unused = false,
                       const uint32_t fileStructureId[4] = nullptr);
  // Adds each candidate in order, its index into indices. Returns 0.
  uint32_t AddMaterials(const QmCountedPtrArray<QmMaterial>& candidates, QmTArray<unsigned int>& indices,
                        bool unused = false, const uint32_t fileStructureId[4] = nullptr);
  // A clone of the material at index carrying the identity recorded for
  // the file structure; an index at or past the count, or an empty entry,
  // ends in ThrowStrongAssertFailed.
  void GetMaterial(QmCstPtr<QmMaterial>& out, uint32_t index, const uint32_t fileStructureId[4] = nullptr) const;
  // Re-adds a chain of texture applications: from first, while the
  // material is a texture application, a copy of it is taken and the
  // chain followed through its next-application index (an index below 1,
  // or not within the table, ends it; so does a chain that comes back on
  // itself, after as many steps as the table has entries). Then, from the
  // last copy back to the first, each copy's next index becomes the
  // running index (nextIndex at first) and the copy is added
  // (AddMaterial); its index becomes the running index, which is
  // returned: that of the re-added first application. 0xFFFFFFFF for a
  // null first material.
  uint32_t AddTextureApplicationChain(const QmCstPtr<QmMaterial>& first, uint32_t nextIndex);
  // Releases every material and the identity lists.
  void Clear();

  QmCountedPtrArray<QmMaterial> m_apMaterials;

 private:
  uint32_t Append(QmMaterial* material);
  std::vector<QmFileStructureIdentities> m_aIdentities;
};
