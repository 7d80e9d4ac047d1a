#pragma once
// QmPatterns: the session's table of fill patterns, each held by a
// counted reference, with the identities it carries per file structure
// (QmFileStructureIdentities). No type identity.
//
// Patterns are found or added by content (the candidate's
// QmPattern::IsEqual against each stored entry in index order): two
// patterns that differ only in name or linked index are one entry.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmCstPtr.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmFileStructureIdentities.h"
#include "view/QmPattern.h"

class QM_KERNEL_API QmPatterns : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmPatterns)

 public:
  // No pattern.
  QmPatterns() = default;
  QmPatterns(const QmPatterns&) = default;
  // Releases every pattern.
  ~QmPatterns() override;

  uint32_t GetCount() const;
  // 0 <= index < count.
  bool IsValidIndex(int64_t index) const { return index >= 0 && index < static_cast<int64_t>(GetCount()); }
  const QmFileStructureIdentities& GetIdentities(uint32_t index) const;

  // The index of the first stored pattern the candidate finds equal, else
  // of the entry appended: the candidate itself (a new reference) without
  // a file structure, a content-only copy with one. With a file structure
  // the candidate's identity is recorded for it on the entry (an existing
  // record of the file structure is kept). 0xFFFFFFFF (traced 200) for a
  // null candidate or when the copy cannot be made.
  uint32_t AddPattern(const QmCstPtr<QmPattern>& candidate, const uint32_t fileStructureId[4] = nullptr);
  // A clone of the entry into out, carrying the identity recorded for the
  // file structure (else the entry's own); an index at or past the count,
  // or an empty entry, ends in ThrowStrongAssertFailed.
  void GetPattern(QmCstPtr<QmPattern>& out, uint32_t index, const uint32_t fileStructureId[4] = nullptr) const;
  // Releases every pattern and the identity lists.
  void Clear();

  QmCountedPtrArray<QmPattern> m_apPatterns;

 private:
  uint32_t Append(QmPattern* pattern);
  std::vector<QmFileStructureIdentities> m_aIdentities;
};
