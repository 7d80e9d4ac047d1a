#pragma once
// QmCategory1LineStyles: the session's table of line styles, each with the
// identities it carries per file structure (QmFileStructureIdentities).
// No type identity.
//
// Styles are found or added by content (QmCategory1LineStyle::
// IsSameContent): two styles that differ only in name are one entry.
// Entities keep 16-bit style indices (0xFFFF meaning none), so the table
// holds at most 65,535 styles; adding a new one to a full table answers
// 0xFFFF and stores nothing.
#include <cstdint>
#include <vector>

#include "base/QmKernelExport.h"
#include "core/QmCountedPtrLists.h"
#include "core/QmMemoryManageableObject.h"
#include "core/QmTypeIdentity.h"
#include "graphic/QmCategory1LineStyle.h"
#include "graphic/QmFileStructureIdentities.h"

inline constexpr uint16_t kQmNoLineStyle = 0xFFFFu;

class QM_KERNEL_API QmCategory1LineStyles : public QmMemoryManageableObject {
  QM_WITHOUT_IDENTITY(QmCategory1LineStyles)

 public:
  // No style.
  QmCategory1LineStyles() = default;
  QmCategory1LineStyles(const QmCategory1LineStyles&) = default;
  // Releases every style.
  ~QmCategory1LineStyles() override;

  uint32_t GetCount() const;
  // The stored style at index, null when out of range.
  QmCategory1LineStyle* GetStyle(uint32_t index) const;
  // The index of the first style with the same content, else of the style
  // appended: a copy of it without a file structure, a content-only copy
  // with one. With a file structure the style's identity is recorded for
  // it on the entry (an existing record of the file structure is kept).
  // 0xFFFF when a new style does not fit.
  uint16_t AddLineStyle(const QmCategory1LineStyle& style, const uint32_t fileStructureId[4] = nullptr);
  // A copy of the style at index carrying the identity recorded for the
  // file structure; an index at or past the count ends in
  // ThrowStrongAssertFailed.
  void GetLineStyle(QmCategory1LineStyle& out, uint32_t index, const uint32_t fileStructureId[4] = nullptr) const;
  const QmFileStructureIdentities& GetIdentities(uint32_t index) const;
  // Empties both arrays.
  void Clear();

  QmCountedPtrArray<QmCategory1LineStyle> m_apStyles;

 private:
  std::vector<QmFileStructureIdentities> m_aIdentities;
};
